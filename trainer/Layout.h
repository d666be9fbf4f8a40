// Layout arithmetic of the main window: the text lines and the on-screen keyboard.
#pragma once

namespace Layout {

// What the window's layout keeps between two resizes.
struct WindowState {
};

} // namespace Layout
