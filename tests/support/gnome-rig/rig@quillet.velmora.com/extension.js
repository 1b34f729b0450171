// Used only by the tests' headless GNOME Shell (scripts/with-gnome): a headless session
// starts in the Overview, where windows get no keyboard focus. Once the Overview is
// gone, the rig owns a name on the session bus, which the script waits for, and tells
// the tests which windows there are and which one has the focus, as a user sees them, and
// focuses one as a user would, or places one as a user drags it.
const { Gio, Meta } = imports.gi;
const Main = imports.ui.main;

const RigInterface = `
<node>
  <interface name="com.velmora.QuilletRig">
    <method name="FocusedTitle">
      <arg type="s" direction="out" name="title"/>
    </method>
    <method name="Titles">
      <arg type="as" direction="out" name="titles"/>
    </method>
    <method name="SwitchInputSource">
      <arg type="u" direction="in" name="index"/>
      <arg type="b" direction="out" name="found"/>
    </method>
    <method name="Focus">
      <arg type="s" direction="in" name="title"/>
      <arg type="b" direction="out" name="found"/>
    </method>
    <method name="Place">
      <arg type="s" direction="in" name="title"/>
      <arg type="i" direction="in" name="x"/>
      <arg type="i" direction="in" name="y"/>
      <arg type="i" direction="in" name="width"/>
      <arg type="i" direction="in" name="height"/>
      <arg type="b" direction="out" name="found"/>
    </method>
    <method name="Pointer">
      <arg type="ai" direction="out" name="place"/>
    </method>
    <method name="Frame">
      <arg type="s" direction="in" name="title"/>
      <arg type="ai" direction="out" name="rectangle"/>
    </method>
  </interface>
</node>`;

class Rig {
    FocusedTitle() {
        const window = global.display.focus_window;
        return window ? window.get_title() ?? '' : '';
    }

    // The windows the shell has shown: mutter makes a window before its program has drawn
    // it, and gives it the focus when it shows it, which may be long after.
    Titles() {
        return [...shownWindows].map(w => w.get_title() ?? '');
    }

    // As the user picks a keyboard layout in the top bar.
    SwitchInputSource(index) {
        const source = imports.ui.status.keyboard.getInputSourceManager().inputSources[index];
        source?.activate(true);
        return source !== undefined;
    }

    // As the user clicks a window.
    Focus(title) {
        const window = global.display.list_all_windows().find(w => w.get_title() === title);
        window?.activate(global.display.get_current_time_roundtrip());
        return window !== undefined;
    }

    // As the user drags a window's edges; the shell may keep it off the top bar.
    Place(title, x, y, width, height) {
        const window = this._find(title);
        if (window?.get_maximized())
            window.unmaximize(Meta.MaximizeFlags.BOTH);
        window?.move_resize_frame(true, x, y, width, height);
        return window !== undefined;
    }

    // x, y, width and height of the window's frame; empty when there is no such window.
    Frame(title) {
        const rect = this._find(title)?.get_frame_rect();
        return rect ? [rect.x, rect.y, rect.width, rect.height] : [];
    }

    // Where the pointer is, in the layout's coordinates.
    Pointer() {
        const [x, y] = global.get_pointer();
        return [x, y];
    }

    _find(title) {
        return global.display.list_all_windows().find(w => w.get_title() === title);
    }
}

let ownerId = 0;
let exported = null;
let handlers = [];
const shownWindows = new Set();

function followShown(window) {
    window.connect('shown', () => shownWindows.add(window));
    window.connect('unmanaged', () => shownWindows.delete(window));
}

function announceReady() {
    if (ownerId !== 0)
        return;
    exported = Gio.DBusExportedObject.wrapJSObject(RigInterface, new Rig());
    exported.export(Gio.DBus.session, '/com/velmora/QuilletRig');
    ownerId = Gio.bus_own_name(Gio.BusType.SESSION, 'com.velmora.QuilletRig.Ready',
        Gio.BusNameOwnerFlags.NONE, null, null, null);
}

function leaveOverview() {
    if (!Main.overview.visible) {
        announceReady();
        return;
    }
    handlers.push([Main.overview, Main.overview.connect('hidden', announceReady)]);
    Main.overview.hide();
}

function init() {
}

function enable() {
    // The windows there before the rig have been shown.
    for (const window of global.display.list_all_windows()) {
        shownWindows.add(window);
        followShown(window);
    }
    handlers.push([global.display,
        global.display.connect('window-created', (_display, window) => followShown(window))]);
    if (Main.layoutManager._startingUp)
        handlers.push([Main.layoutManager,
            Main.layoutManager.connect('startup-complete', leaveOverview)]);
    else
        leaveOverview();
}

function disable() {
    for (const [object, id] of handlers)
        object.disconnect(id);
    handlers = [];
    shownWindows.clear();
    if (ownerId !== 0)
        Gio.bus_unown_name(ownerId);
    ownerId = 0;
    exported?.unexport();
    exported = null;
}
