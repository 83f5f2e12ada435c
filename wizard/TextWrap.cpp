#include "TextWrap.h"

#include <vector>

#include <wx/arrstr.h>

namespace
{
bool InRange(wxUniChar c, unsigned first, unsigned last)
{
    return c.GetValue() >= first && c.GetValue() <= last;
}

// Characters of scripts that break lines between characters, and their
// punctuation. Korean separates words with spaces, so Hangul is not among them.
bool BreaksAnywhere(wxUniChar c)
{
    return InRange(c, 0x3000, 0x30FF)    // CJK punctuation, hiragana, katakana
           || InRange(c, 0x31F0, 0x31FF) // katakana extensions
           || InRange(c, 0x3400, 0x4DBF) // CJK ideographs, extension A
           || InRange(c, 0x4E00, 0x9FFF) // CJK ideographs
           || InRange(c, 0xF900, 0xFAFF) // CJK compatibility ideographs
           || InRange(c, 0xFF00, 0xFFEF); // full-width forms
}

bool NoBreakBefore(wxUniChar c)
{
    static const wxString closing = wxString::FromUTF8(
        "、。，．・：；？！）］｝」』】〉》〕ー…ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々)]}.,:;!?\"'");
    return closing.Find(c) != wxNOT_FOUND;
}

bool NoBreakAfter(wxUniChar c)
{
    static const wxString opening = wxString::FromUTF8("（［｛「『【〈《〔([{");
    return opening.Find(c) != wxNOT_FOUND;
}

// The pieces a line may end after, each with the spaces that follow it.
std::vector<wxString> Pieces(const wxString& paragraph)
{
    std::vector<wxString> pieces;
    wxString piece;
    for (const wxUniChar c : paragraph)
    {
        if (c == ' ' || piece.empty())
        {
            piece += c;
            continue;
        }
        const wxUniChar previous = piece.Last();
        const bool breakable = (previous == ' ' || BreaksAnywhere(c) || BreaksAnywhere(previous)) &&
                               !NoBreakBefore(c) && !NoBreakAfter(previous);
        if (breakable)
        {
            pieces.push_back(piece);
            piece.clear();
        }
        piece += c;
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

wxString WithoutTrailingSpaces(wxString line)
{
    return line.Trim(true);
}
} // namespace

wxString WrapText(const wxString& text, int width, const std::function<int(const wxString&)>& measure)
{
    wxString wrapped;
    const wxArrayString paragraphs = wxSplit(text, '\n', '\0');
    for (std::size_t i = 0; i < paragraphs.size(); ++i)
    {
        if (i > 0)
            wrapped += '\n';
        wxString line;
        for (const wxString& piece : Pieces(paragraphs[i]))
        {
            if (!line.empty() && measure(WithoutTrailingSpaces(line + piece)) > width)
            {
                wrapped += WithoutTrailingSpaces(line) + '\n';
                line.clear();
            }
            line += piece;
        }
        wrapped += WithoutTrailingSpaces(line);
    }
    return wrapped;
}
