#pragma once

class QAccessibleEvent;

// What the program tells a screen reader, as it goes out. A view being
// built names each control and text it makes as its bindings run, before
// anything could have asked for them, and Qt Quick reports each of those
// as a change. A screen or a list built at once sends them by the dozen,
// and a screen reader drops what arrives in such a flood (Orca drops a
// notification that shows while more than fifty events wait), the message
// shown with the new screen included. Those changes are held back; a
// change made once an item is complete goes out as before.
namespace ScreenReaderEvents {

// Whether the event only reports an item's first words (see above).
[[nodiscard]] bool isBuildNoise(const QAccessibleEvent &event);

// Puts the filter in front of the platform's accessibility bridge, or in
// front of an update handler installed before it. Once, after the
// application object exists.
void install();

} // namespace ScreenReaderEvents
