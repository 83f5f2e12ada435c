#include "Accessibility.h"

#if defined(__WXGTK__)
#include <gtk/gtk.h>
#elif wxUSE_ACCESSIBILITY
#include <wx/access.h>
#endif

namespace accessibility
{
#if defined(__WXGTK__)
namespace
{
// The widget a screen reader meets for window: the drawing area of a window
// the toolkit draws itself (a panel, the log's HTML window), else the native
// control.
AtkObject* AccessibleOf(wxWindow* window)
{
    GtkWidget* const widget = window->m_wxwindow ? window->m_wxwindow : window->m_widget;
    return widget ? gtk_widget_get_accessible(widget) : nullptr;
}

void Relate(wxWindow* from, AtkRelationType relation, wxWindow* to, AtkRelationType reverse)
{
    AtkObject* const source = AccessibleOf(from);
    AtkObject* const target = AccessibleOf(to);
    if (!source || !target)
        return;
    atk_object_add_relationship(source, relation, target);
    atk_object_add_relationship(target, reverse, source);
}
} // namespace

void SetName(wxWindow* control, const wxString& name)
{
    if (AtkObject* const accessible = AccessibleOf(control))
        atk_object_set_name(accessible, name.utf8_str());
}

void SetDescription(wxWindow* control, const wxString& description)
{
    if (AtkObject* const accessible = AccessibleOf(control))
        atk_object_set_description(accessible, description.utf8_str());
}

void LinkLabel(wxStaticText* label, wxWindow* control)
{
    Relate(label, ATK_RELATION_LABEL_FOR, control, ATK_RELATION_LABELLED_BY);
    // A screen reader reads the name, which a relation alone does not set
    // on every widget.
    SetName(control, label->GetLabelText());
}

void LinkDescription(wxStaticText* explanation, wxWindow* control)
{
    Relate(explanation, ATK_RELATION_DESCRIPTION_FOR, control, ATK_RELATION_DESCRIBED_BY);
    SetDescription(control, explanation->GetLabelText());
}

#elif wxUSE_ACCESSIBILITY
namespace
{
// The system's own account of the window, with the name and description
// given here in place of its own.
class NamedAccessible : public wxWindowAccessible
{
public:
    explicit NamedAccessible(wxWindow* window) : wxWindowAccessible(window) {}

    wxAccStatus GetName(int childId, wxString* name) override
    {
        if (childId != wxACC_SELF || m_name.empty())
            return wxWindowAccessible::GetName(childId, name);
        *name = m_name;
        return wxACC_OK;
    }
    wxAccStatus GetDescription(int childId, wxString* description) override
    {
        if (childId != wxACC_SELF || m_description.empty())
            return wxWindowAccessible::GetDescription(childId, description);
        *description = m_description;
        return wxACC_OK;
    }

    wxString m_name;
    wxString m_description;
};

NamedAccessible& AccessibleOf(wxWindow* window)
{
    if (auto* const named = dynamic_cast<NamedAccessible*>(window->GetAccessible()))
        return *named;
    auto* const named = new NamedAccessible(window); // the window owns it
    window->SetAccessible(named);
    return *named;
}
} // namespace

void SetName(wxWindow* control, const wxString& name)
{
    AccessibleOf(control).m_name = name;
}

void SetDescription(wxWindow* control, const wxString& description)
{
    AccessibleOf(control).m_description = description;
}

void LinkLabel(wxStaticText* label, wxWindow* control)
{
    SetName(control, label->GetLabelText());
}

void LinkDescription(wxStaticText* explanation, wxWindow* control)
{
    SetDescription(control, explanation->GetLabelText());
}

#else
void SetName(wxWindow*, const wxString&) {}
void SetDescription(wxWindow*, const wxString&) {}
void LinkLabel(wxStaticText*, wxWindow*) {}
void LinkDescription(wxStaticText*, wxWindow*) {}
#endif
} // namespace accessibility
