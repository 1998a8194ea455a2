// Tool bars stay out of the Tab key's way, as on any desktop: their boxes take the keyboard when
// clicked, their buttons never, and Tab goes from pane to pane without stopping in a tool bar.
#pragma once

class QToolBar;

namespace bn::ui {

// Takes every control of `bar` out of the Tab chain: a control that took the focus by Tab and by
// click keeps the click, a button loses both.
void keepOutOfTabChain(QToolBar* bar);

} // namespace bn::ui
