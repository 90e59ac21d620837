#pragma once
#include <string>
#include <vector>

#include "po_file.h"

namespace catalogue {

// The key a message is found by: its English text, after its context and a
// 0x04 byte when it has one (as gettext keys them).
std::string MessageKey(const Message& message);

// C++ source defining tavlo::catalogue_tables::kLanguages (see
// src/platform/catalogue_tables.h) for the catalogues, each one's messages in
// the byte order of their keys.
std::string WriteCppTables(const std::vector<Catalogue>& catalogues);

// A script that adds the catalogues to window.TavloCatalogues for the page
// (src/backends/web/page/tavlo-language.js picks one): each one's language,
// plural rule, decimal sign and messages by English text.
std::string WriteScript(const std::vector<Catalogue>& catalogues);

}  // namespace catalogue
