#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace catalogue {

// One translated message of a PO file. A message without a plural has one
// translation; one with a plural has one for each of the language's forms.
struct Message {
    std::optional<std::string> context;
    std::string english;
    std::optional<std::string> englishPlural;
    std::vector<std::string> translations;
    // The source files its "#:" comments name, without their line numbers.
    std::vector<std::string> references;
};

// What the game takes from a PO file: its language, its plural rule (the C
// expression of Plural-Forms, in n) and the messages that are translated.
// Untranslated and fuzzy messages and the obsolete ones are left out: the
// English text is shown for them.
struct Catalogue {
    std::string language;
    int pluralCount = 2;
    std::string pluralExpression = "n != 1";
    std::vector<Message> messages;
};

// Reads the text of a PO file. Throws std::runtime_error, naming the line,
// on anything it cannot read: a line that is no keyword, comment or string,
// a bad escape, a header without Language, a plural rule with anything
// but n, numbers and C operators in it, or a plural message whose number of
// translations is not the language's number of forms.
Catalogue ReadPoFile(std::string_view text);

}  // namespace catalogue
