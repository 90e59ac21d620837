#include "po_file.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <tuple>

namespace catalogue {
namespace {

[[noreturn]] void Fail(int line, const std::string& problem) {
    throw std::runtime_error("line " + std::to_string(line) + ": " + problem);
}

// A quoted string with C escapes, the whole of `text` after blanks.
std::string Unquote(std::string_view text, int line) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') Fail(line, "a quoted string was expected");
    text = text.substr(1, text.size() - 2);
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') Fail(line, "a quote inside a string must be escaped");
        if (text[i] != '\\') {
            result += text[i];
            continue;
        }
        if (++i == text.size()) Fail(line, "a string ends in a backslash");
        switch (text[i]) {
            case 'n':
                result += '\n';
                break;
            case 't':
                result += '\t';
                break;
            case 'r':
                result += '\r';
                break;
            case '"':
                result += '"';
                break;
            case '\\':
                result += '\\';
                break;
            default:
                Fail(line, std::string("unknown escape \\") + text[i]);
        }
    }
    return result;
}

// The value of one header field ("Language: fr\n" gives "fr").
std::optional<std::string> HeaderField(const std::string& header, std::string_view name) {
    size_t start = 0;
    while (start < header.size()) {
        size_t end = header.find('\n', start);
        if (end == std::string::npos) end = header.size();
        const std::string_view line(header.data() + start, end - start);
        if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == ':') {
            std::string_view value = line.substr(name.size() + 1);
            while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
            return std::string(value);
        }
        start = end + 1;
    }
    return std::nullopt;
}

// "nplurals=2; plural=(n > 1);" into the catalogue. The expression is
// compiled into the program, so it may hold only what a plural rule needs.
void ReadPluralForms(const std::string& field, Catalogue& catalogue, int line) {
    const size_t count = field.find("nplurals=");
    const size_t plural = field.find("plural=", count == std::string::npos ? 0 : count + 9);
    if (count == std::string::npos || plural == std::string::npos) Fail(line, "Plural-Forms: " + field);
    catalogue.pluralCount = std::stoi(field.substr(count + 9));
    std::string expression = field.substr(plural + 7);
    while (!expression.empty() && (expression.back() == ';' || expression.back() == ' ')) expression.pop_back();
    const bool safe = std::all_of(expression.begin(), expression.end(), [](char c) {
        return c == 'n' || (c >= '0' && c <= '9') ||
               std::string_view(" ()<>=!&|?:%+-*/").find(c) != std::string_view::npos;
    });
    if (!safe || expression.empty() || catalogue.pluralCount < 1 || catalogue.pluralCount > 6)
        Fail(line, "Plural-Forms: " + field);
    catalogue.pluralExpression = expression;
}

class Reader {
public:
    explicit Reader(Catalogue& catalogue) : catalogue_(catalogue) {}

    void line(std::string_view text, int number) {
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (text.empty() || text.find_first_not_of(" \t") == std::string_view::npos) {
            finish();
            return;
        }
        if (text.substr(0, 2) == "#~") {
            finish();
            return;
        }
        if (text.front() == '#') {
            if (started_) finish();
            if (text.substr(0, 2) == "#," && text.find("fuzzy") != std::string_view::npos) fuzzy_ = true;
            if (text.substr(0, 2) == "#:") readReferences(text.substr(2));
            return;
        }
        if (text.front() == '"') {
            if (!field_) Fail(number, "a string continues no keyword");
            *field_ += Unquote(text, number);
            return;
        }
        const size_t space = text.find_first_of(" \t");
        if (space == std::string_view::npos) Fail(number, "a keyword without its string");
        const std::string_view keyword = text.substr(0, space);
        const std::string value = Unquote(text.substr(space), number);
        if (keyword == "msgctxt" || (keyword == "msgid" && sawTranslation_)) finish();
        started_ = true;
        line_ = number;
        if (keyword == "msgctxt") {
            context_ = value;
            field_ = &*context_;
        } else if (keyword == "msgid") {
            english_ = value;
            haveEnglish_ = true;
            field_ = &english_;
        } else if (keyword == "msgid_plural") {
            plural_ = value;
            field_ = &*plural_;
        } else if (keyword == "msgstr") {
            translations_[0] = value;
            field_ = &translations_[0];
            sawTranslation_ = true;
        } else if (keyword.substr(0, 7) == "msgstr[" && keyword.back() == ']') {
            const int index = std::stoi(std::string(keyword.substr(7)));
            translations_[index] = value;
            field_ = &translations_[index];
            sawTranslation_ = true;
        } else {
            Fail(number, "unknown keyword " + std::string(keyword));
        }
    }

    void finish() {
        if (started_ && (!haveEnglish_ || !sawTranslation_)) Fail(line_, "a message needs msgid and msgstr");
        if (started_) take();
        context_.reset();
        english_.clear();
        plural_.reset();
        translations_.clear();
        references_.clear();
        field_ = nullptr;
        started_ = haveEnglish_ = sawTranslation_ = fuzzy_ = false;
    }

    bool sawHeader() const { return sawHeader_; }

private:
    // "file:line file ..." as the files alone.
    void readReferences(std::string_view text) {
        for (size_t start = text.find_first_not_of(" \t"); start != std::string_view::npos;) {
            const size_t end = std::min(text.find_first_of(" \t", start), text.size());
            std::string_view reference = text.substr(start, end - start);
            const size_t colon = reference.rfind(':');
            if (colon != std::string_view::npos &&
                reference.find_first_not_of("0123456789", colon + 1) == std::string_view::npos) {
                reference = reference.substr(0, colon);
            }
            references_.emplace_back(reference);
            start = text.find_first_not_of(" \t", end);
        }
    }

    void take() {
        if (english_.empty() && !context_) {
            const std::string& header = translations_[0];
            const auto language = HeaderField(header, "Language");
            if (!language || language->empty()) Fail(line_, "the header names no Language");
            catalogue_.language = *language;
            if (const auto forms = HeaderField(header, "Plural-Forms")) ReadPluralForms(*forms, catalogue_, line_);
            sawHeader_ = true;
            return;
        }
        Message message{context_, english_, plural_, {}, references_};
        const int expected = plural_ ? catalogue_.pluralCount : 1;
        for (const auto& [index, translation] : translations_) {
            if (index != static_cast<int>(message.translations.size())) Fail(line_, "translations out of order");
            message.translations.push_back(translation);
        }
        if (static_cast<int>(message.translations.size()) != expected)
            Fail(line_, "\"" + english_ + "\" has " + std::to_string(message.translations.size()) +
                            " translations, the language has " + std::to_string(expected) + " forms");
        const bool translated = std::none_of(message.translations.begin(), message.translations.end(),
                                             [](const std::string& t) { return t.empty(); });
        if (translated && !fuzzy_) catalogue_.messages.push_back(std::move(message));
    }

    Catalogue& catalogue_;
    std::optional<std::string> context_;
    std::string english_;
    std::optional<std::string> plural_;
    std::map<int, std::string> translations_;
    std::vector<std::string> references_;
    std::string* field_ = nullptr;
    bool started_ = false;
    bool haveEnglish_ = false;
    bool sawTranslation_ = false;
    bool fuzzy_ = false;
    bool sawHeader_ = false;
    int line_ = 0;
};

}  // namespace

Catalogue ReadPoFile(std::string_view text) {
    Catalogue catalogue;
    Reader reader(catalogue);
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        reader.line(text.substr(start, end - start), ++number);
        start = end + 1;
    }
    reader.finish();
    if (!reader.sawHeader()) Fail(number, "no header (the message with an empty msgid)");
    std::sort(catalogue.messages.begin(), catalogue.messages.end(), [](const Message& a, const Message& b) {
        return std::tie(a.context, a.english) < std::tie(b.context, b.english);
    });
    return catalogue;
}

}  // namespace catalogue
