#pragma once
#include <cstddef>

// The translations compiled into the program: written by tavlo_catalogue
// (generators/catalogue) from po/*.po.
namespace tavlo::catalogue_tables {

struct Message {
    // The English text, after its context and a 0x04 byte when it has one.
    const char* key;
    // One translation, or one for each of the language's plural forms.
    const char* const* forms;
    int formCount;
};

struct Language {
    const char* code;
    // The index of the plural form for the number n (Plural-Forms).
    int (*plural)(unsigned long n);
    // In the byte order of their keys.
    const Message* messages;
    size_t messageCount;
};

extern const Language kLanguages[];
extern const size_t kLanguageCount;

}  // namespace tavlo::catalogue_tables
