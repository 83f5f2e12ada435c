#include "Translations.h"

#include <algorithm>
#include <memory>
#include <string>

#include <wx/arrstr.h>
#include <wx/translation.h>

#include "EmbeddedCatalogues.h"

namespace
{
// Catalogues built into the program first, then the system's files (on
// Linux, the toolkit's catalogue that the distribution installs).
class BuiltInTranslationsLoader : public wxTranslationsLoader
{
public:
    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& language) override
    {
        if (const EmbeddedCatalogue* const catalogue =
                FindEmbeddedCatalogue(domain.utf8_string(), language.utf8_string()))
        {
            const std::string file = CatalogueFile(*catalogue);
            if (file.empty())
                return nullptr;
            wxCharBuffer data(file.size());
            std::copy(file.begin(), file.end(), data.data());
            return wxMsgCatalog::CreateFromData(data, domain);
        }
        return m_files.LoadCatalog(domain, language);
    }

    wxArrayString GetAvailableTranslations(const wxString& domain) const override
    {
        wxArrayString languages = m_files.GetAvailableTranslations(domain);
        for (const EmbeddedCatalogue* const catalogue : EmbeddedCatalogues())
            if (domain == catalogue->domain && languages.Index(catalogue->language) == wxNOT_FOUND)
                languages.push_back(catalogue->language);
        return languages;
    }

private:
    wxFileTranslationsLoader m_files;
};
} // namespace

void UseLanguage(const std::string& language)
{
    auto translations = std::make_unique<wxTranslations>();
    translations->SetLoader(new BuiltInTranslationsLoader); // owned by the translations
    translations->SetLanguage(wxString::FromUTF8(language));
    if (language != SourceLanguage)
    {
        // The versioned name is the one Debian installs; the built-in one has none.
        translations->AddStdCatalog();
        translations->AddCatalog(ProgramTextDomain);
    }
    wxTranslations::Set(translations.release());
}
