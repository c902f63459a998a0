/*
 * Turns message keys into finished English or Japanese text and works out which of the two
 * languages to speak. A language comes either from an explicit name or from the user's locale
 * variables, and it then picks the table that a message is read from. Nothing here keeps state, so
 * the calls can come in any order.
 */
#include "authoring/Catalogue.h"

#include <string_view>
#include <vector>

namespace authoring {
namespace {

const CatalogueTable& tableOf(Language language)
{
    return language == Language::Japanese ? japaneseCatalogue() : englishCatalogue();
}

// "ja", "ja_JP.UTF-8", "ja-JP" speak Japanese; "en..." English; anything else names neither.
std::optional<Language> languageOfLocaleName(std::string_view name)
{
    const auto speaks = [name](std::string_view code) {
        // The code must end the name or stand before a separator: "ja_JP" matches "ja", "jam" does
        // not. The size comparison comes first so that the index after it stays inside the name.
        return name.starts_with(code)
            && (name.size() == code.size() || name[code.size()] == '_' || name[code.size()] == '-'
                || name[code.size()] == '.' || name[code.size()] == '@');
    };
    if (speaks("ja"))
        return Language::Japanese;
    if (speaks("en"))
        return Language::English;
    return std::nullopt;
}

} // namespace

std::string say(Language language, MessageKey key, std::initializer_list<std::string_view> args)
{
    const std::string_view text = tableOf(language)[static_cast<std::size_t>(key)].text;
    const std::vector<std::string_view> values(args);
    std::string out;
    out.reserve(text.size() + 32);
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool placeholder = text[at] == '{' && at + 2 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9'
            && text[at + 2] == '}';
        const std::size_t index = placeholder ? static_cast<std::size_t>(text[at + 1] - '1') : 0;
        // A placeholder without a value is copied as it stands: with one argument, "{2}" gives
        // index 1, which is not below 1.
        if (placeholder && index < values.size()) {
            out += values[index];
            at += 2;
        } else {
            out.push_back(text[at]);
        }
    }
    return out;
}

std::optional<Language> languageNamed(std::string_view name)
{
    if (name == "ja")
        return Language::Japanese;
    if (name == "en")
        return Language::English;
    return std::nullopt;
}

// As gettext reads them: LANGUAGE is a list of preferences, the first that we speak wins; then
// the first of the locale variables that is set and not empty decides, whatever it names.
Language languageOfLocale(const std::function<const char*(const char*)>& variable)
{
    // With "de:ja" the entry "de" names neither language and "ja" wins; a list that names neither
    // falls through to the variables below.
    if (const char* preferences = variable("LANGUAGE")) {
        std::string_view list(preferences);
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            if (const std::optional<Language> language = languageOfLocaleName(list.substr(0, colon)))
                return *language;
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = variable(name);
        if (value && *value)
            return languageOfLocaleName(value).value_or(Language::English);
    }
    return Language::English;
}

} // namespace authoring
