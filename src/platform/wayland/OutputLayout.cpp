/*
 * Finds the rectangle that encloses every output the connection binds, in logical compositor
 * coordinates. Each bound wl_output gets a listener that writes into its own OutputPlace. A single
 * roundtrip delivers the geometry, mode and scale events. Then each output's logical rectangle is
 * joined into the result and its proxy destroyed.
 */
#include "platform/wayland/OutputLayout.h"

#include "platform/wayland/WaylandConnection.h"

#include <cstdint>
#include <vector>
#include <wayland-client.h>

namespace quillet::platform {

namespace {

// Version 2 tells the scale.
constexpr std::uint32_t kOutputVersion = 2;

struct OutputPlace {
    QPoint topLeft;
    QSize pixels;
    int scale = 1;

    static void geometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t,
                         std::int32_t, std::int32_t, const char*, const char*, std::int32_t) {
        static_cast<OutputPlace*>(data)->topLeft = {x, y};
    }
    static void mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                     std::int32_t height, std::int32_t) {
        // An output may announce several modes; only the one flagged current sets the pixel size.
        if (flags & WL_OUTPUT_MODE_CURRENT)
            static_cast<OutputPlace*>(data)->pixels = {width, height};
    }
    static void done(void*, wl_output*) {}
    static void scaled(void* data, wl_output*, std::int32_t factor) {
        // A zero or negative factor falls back to 1, which also keeps logical() from dividing by
        // zero.
        static_cast<OutputPlace*>(data)->scale = factor > 0 ? factor : 1;
    }
    static void named(void*, wl_output*, const char*) {}
    // The last two slots take a string each, so one ignoring handler serves both.
    static constexpr wl_output_listener listener{&geometry, &mode, &done, &scaled, &named, &named};

    // Position stays as announced and the size shrinks by the scale: a 3840x2160 output at
    // (3840,0) with scale 2 covers (3840,0) 1920x1080.
    QRect logical() const { return {topLeft, pixels / scale}; }
};

} // namespace

QRect outputLayout(WaylandConnection& connection) {
    const std::vector<void*> outputs = connection.bindEach(wl_output_interface, kOutputVersion);
    // Sized once before the listeners get &places[i]; growing the vector afterwards would move the
    // places their data pointers name.
    std::vector<OutputPlace> places(outputs.size());
    for (std::size_t i = 0; i < outputs.size(); ++i)
        wl_output_add_listener(static_cast<wl_output*>(outputs[i]), &OutputPlace::listener,
                               &places[i]);
    // The events fill the places only once the compositor has answered this roundtrip.
    connection.roundtrip();
    QRect layout;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        // A null QRect joined with another gives the other, so the layout starts from the first
        // output and stays empty with none.
        layout |= places[i].logical();
        wl_output_destroy(static_cast<wl_output*>(outputs[i]));
    }
    return layout;
}

} // namespace quillet::platform
