#pragma once

#include <functional>

#include <wx/string.h>

// text broken into lines no wider than width, as measure gives the width of a
// line: at spaces, and in scripts written without them (Chinese, Japanese)
// between any two characters, except before closing punctuation ("、", "。",
// ")", "?", ...) and after opening punctuation ("「", "(", ...), which stay
// with their neighbour. A word wider than width keeps a line of its own; the
// line breaks text already has are kept, spaces at the end of a line are
// dropped. The toolkit's own wrapping breaks at spaces only, which leaves a
// Japanese or Chinese paragraph one line as wide as the whole text.
wxString WrapText(const wxString& text, int width, const std::function<int(const wxString&)>& measure);
