// Quillet's window list, window activation and hot keys on GNOME Shell, offered on the
// session bus as com.velmora.Quillet.Shell. GNOME gives programs neither a list of the
// windows nor keys for the whole desktop; the shell itself has both.
const { Gio, GLib, Meta, Shell } = imports.gi;
const Main = imports.ui.main;

const BusName = 'com.velmora.Quillet.Shell';
const ObjectPath = '/com/velmora/Quillet/Shell';
const Interface = `
<node>
  <interface name="com.velmora.Quillet.Shell">
    <property name="Version" type="u" access="read"/>
    <method name="Windows">
      <arg type="a(tssbb)" direction="out" name="windows"/>
    </method>
    <method name="Activate">
      <arg type="t" direction="in" name="id"/>
      <arg type="b" direction="out" name="done"/>
    </method>
    <method name="Modifiers">
      <arg type="u" direction="out" name="mask"/>
    </method>
    <method name="LayoutGroup">
      <arg type="u" direction="out" name="group"/>
    </method>
    <method name="GrabAccelerator">
      <arg type="s" direction="in" name="accelerator"/>
      <arg type="u" direction="out" name="action"/>
    </method>
    <method name="UngrabAccelerator">
      <arg type="u" direction="in" name="action"/>
      <arg type="b" direction="out" name="done"/>
    </method>
    <signal name="WindowsChanged"/>
    <signal name="LayoutChanged"/>
    <signal name="AcceleratorActivated">
      <arg type="u" name="action"/>
    </signal>
  </interface>
</node>`;

// Windows of programs, with the shell's own left out.
function topLevelWindows() {
    const windows = global.display.list_all_windows().filter(w => !w.is_override_redirect());
    return global.display.sort_windows_by_stacking(windows).reverse();
}

function appId(window) {
    return window.get_gtk_application_id() ?? window.get_sandboxed_app_id() ??
        window.get_wm_class() ?? '';
}

class QuilletShell {
    constructor() {
        this._grabs = new Map(); // action -> caller's unique name
        this._watches = new Map(); // caller's unique name -> watch id
        this._windowHandlers = new Map(); // window -> handler ids
        this._exported = Gio.DBusExportedObject.wrapJSObject(Interface, this);
        this._exported.export(Gio.DBus.session, ObjectPath);
        this._ownerId = Gio.bus_own_name(Gio.BusType.SESSION, BusName,
            Gio.BusNameOwnerFlags.NONE, null, null, null);

        this._displayHandlers = [
            global.display.connect('window-created', (_display, window) => {
                this._watchWindow(window);
                this._changed();
            }),
            global.display.connect('notify::focus-window', () => this._changed()),
            // The order of the list, which changes after the focus has.
            global.display.connect('restacked', () => this._changed()),
            global.display.connect('accelerator-activated', (_display, action) => {
                if (this._grabs.has(action))
                    this._exported.emit_signal('AcceleratorActivated',
                        new GLib.Variant('(u)', [action]));
            }),
        ];
        for (const window of global.display.list_all_windows())
            this._watchWindow(window);
        this._inputSources = imports.ui.status.keyboard.getInputSourceManager();
        this._sourceHandler = this._inputSources.connect('current-source-changed',
            () => this._exported.emit_signal('LayoutChanged', null));
    }

    get Version() {
        return 1;
    }

    Windows() {
        const focus = global.display.focus_window;
        return topLevelWindows().map(window => [window.get_id(), window.get_title() ?? '',
            appId(window), !window.minimized, window === focus]);
    }

    Activate(id) {
        const window = topLevelWindows().find(w => w.get_id() === id);
        if (!window)
            return false;
        // A call from the bus comes with no event time: a current one keeps the shell
        // from taking it for an old request and refusing the focus.
        Main.activateWindow(window, global.display.get_current_time_roundtrip());
        return true;
    }

    // The modifiers held on any keyboard of the seat, which mutter applies to every key.
    Modifiers() {
        const [, , mask] = global.get_pointer();
        return mask;
    }

    // The keyboard layout the user switched to: its group in the keymap.
    LayoutGroup() {
        return imports.misc.keyboardManager.getKeyboardManager().currentLayout?.groupIndex ?? 0;
    }

    GrabAcceleratorAsync([accelerator], invocation) {
        const action = global.display.grab_accelerator(accelerator, Meta.KeyBindingFlags.NONE);
        if (action !== Meta.KeyBindingAction.NONE) {
            const caller = invocation.get_sender();
            this._grabs.set(action, caller);
            Main.wm.allowKeybinding(Meta.external_binding_name_for_action(action),
                Shell.ActionMode.NORMAL | Shell.ActionMode.OVERVIEW);
            this._watchCaller(caller);
        }
        invocation.return_value(new GLib.Variant('(u)', [action]));
    }

    UngrabAccelerator(action) {
        if (!this._grabs.has(action))
            return false;
        this._ungrab(action);
        return true;
    }

    destroy() {
        for (const action of [...this._grabs.keys()])
            this._ungrab(action);
        for (const watch of this._watches.values())
            Gio.bus_unwatch_name(watch);
        for (const id of this._displayHandlers)
            global.display.disconnect(id);
        this._inputSources.disconnect(this._sourceHandler);
        for (const [window, ids] of this._windowHandlers)
            ids.forEach(id => window.disconnect(id));
        this._exported.unexport();
        Gio.bus_unown_name(this._ownerId);
    }

    _ungrab(action) {
        global.display.ungrab_accelerator(action);
        Main.wm.allowKeybinding(Meta.external_binding_name_for_action(action),
            Shell.ActionMode.NONE);
        this._grabs.delete(action);
    }

    // A program that leaves the bus, however it ends, gives its keys back.
    _watchCaller(caller) {
        if (this._watches.has(caller))
            return;
        this._watches.set(caller, Gio.bus_watch_name(Gio.BusType.SESSION, caller,
            Gio.BusNameWatcherFlags.NONE, null, () => {
                for (const [action, holder] of [...this._grabs])
                    if (holder === caller)
                        this._ungrab(action);
                Gio.bus_unwatch_name(this._watches.get(caller));
                this._watches.delete(caller);
            }));
    }

    _watchWindow(window) {
        if (this._windowHandlers.has(window))
            return;
        this._windowHandlers.set(window, [
            window.connect('notify::title', () => this._changed()),
            window.connect('notify::minimized', () => this._changed()),
            window.connect('unmanaged', () => {
                this._windowHandlers.get(window)?.forEach(id => window.disconnect(id));
                this._windowHandlers.delete(window);
                this._changed();
            }),
        ]);
    }

    _changed() {
        this._exported.emit_signal('WindowsChanged', null);
    }
}

let shell = null;

function init() {
}

function enable() {
    shell = new QuilletShell();
}

function disable() {
    shell?.destroy();
    shell = null;
}
