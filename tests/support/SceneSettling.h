#pragma once

class QQuickWindow;

// What the view tests wait on instead of a fixed time: the scene at rest.
// A change starts its fades and eased moves at once, or at the next polish
// (a layout's move); either way a frame drawn after it with no animation
// running shows its end state, however slow the machine.
namespace SceneSettling {

// True while an animation runs on this thread, or one is about to start;
// endless ones (a busy spinner) do not count.
[[nodiscard]] bool animating();

// Waits until the window has drawn a frame after which no animation runs.
// False when that did not happen within the time (an endless animation, a
// window that is not exposed).
[[nodiscard]] bool waitForStillFrame(QQuickWindow *window, int timeoutMs = 10'000);

// The same for every exposed Qt Quick window of the program.
[[nodiscard]] bool waitForStillScene(int timeoutMs = 10'000);

} // namespace SceneSettling
