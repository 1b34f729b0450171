# The Debian package, made by CPack's DEB generator from the same install rules as
# `cmake --install` (scripts/package runs it). dpkg-shlibdeps computes the libraries the
# program links against (Qt 6, the X libraries, the C++ runtime); what it starts by name is
# added by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillet)
set(CPACK_PACKAGE_VENDOR "Velmora Software")
set(CPACK_PACKAGE_CONTACT "Velmora Software <support@velmora.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard and mouse macros for the X11 desktop")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillet keeps a catalogue of named macros and plays them back when a
hot key is pressed, when a window with a given title appears, from a
desktop shortcut or from another macro. A macro starts a program or
opens a document, replays recorded keystrokes or mouse and keyboard
activity, or runs a script of text and special keys with delays,
repetition, prompts and window waits. Quillet lives in the
notification area of the panel.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.velmora.com/quillet)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xdg-open opens documents, web pages and the help pages; on a Wayland desktop the
# program's windows need Qt's Wayland platform.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, qt6-wayland")
# On GNOME, playing back recorded mouse activity goes through a screen cast over PipeWire.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pipewire")
include(CPack)
