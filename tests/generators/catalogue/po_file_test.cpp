// The build-time PO reader and the tables and script written from it, on
// small hand-made catalogues.
#include "po_file.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "catalogue_writer.h"

namespace catalogue {
namespace {

const std::string kHeader =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Language: fr\\n\"\n"
    "\"Plural-Forms: nplurals=2; plural=(n > 1);\\n\"\n\n";

TEST(PoFile, ReadsTheLanguageThePluralRuleAndTheTranslatedMessages) {
    const Catalogue read = ReadPoFile(kHeader +
                                      "# a translator's comment\n"
                                      "#, c-format\n"
                                      "msgid \"SCORE = %d\"\n"
                                      "msgstr \"POINTAGE = %d\"\n\n"
                                      "msgctxt \"cents\"\n"
                                      "msgid \"Amount = \"\n"
                                      "\"%d\"\n"
                                      "msgstr \"Montant = %2d \\\"¢\\\"\\n\"\n\n"
                                      "msgid \"%d QUESTION\"\n"
                                      "msgid_plural \"%d QUESTIONS\"\n"
                                      "msgstr[0] \"%d QUESTION\"\n"
                                      "msgstr[1] \"%d QUESTIONS\"\n");
    EXPECT_EQ(read.language, "fr");
    EXPECT_EQ(read.pluralCount, 2);
    EXPECT_EQ(read.pluralExpression, "(n > 1)");
    ASSERT_EQ(read.messages.size(), 3U);
    // In the order of their keys; the context's message by its context.
    EXPECT_EQ(read.messages[0].english, "%d QUESTION");
    EXPECT_EQ(read.messages[0].translations, (std::vector<std::string>{"%d QUESTION", "%d QUESTIONS"}));
    EXPECT_EQ(read.messages[1].english, "SCORE = %d");
    EXPECT_EQ(read.messages[2].context, "cents");
    EXPECT_EQ(read.messages[2].english, "Amount = %d");
    EXPECT_EQ(read.messages[2].translations[0], "Montant = %2d \"¢\"\n");
    EXPECT_EQ(MessageKey(read.messages[2]), std::string("cents\x04") + "Amount = %d");
}

TEST(PoFile, LeavesOutUntranslatedFuzzyAndObsoleteMessages) {
    const Catalogue read = ReadPoFile(kHeader +
                                      "msgid \"QUIT\"\n"
                                      "msgstr \"\"\n\n"
                                      "#, fuzzy\n"
                                      "msgid \"MAKE A CHOICE\"\n"
                                      "msgstr \"FAIS UN CHOIX\"\n\n"
                                      "#~ msgid \"OLD\"\n"
                                      "#~ msgstr \"VIEUX\"\n\n"
                                      "msgid \"%d TRY\"\n"
                                      "msgid_plural \"%d TRIES\"\n"
                                      "msgstr[0] \"%d ESSAI\"\n"
                                      "msgstr[1] \"\"\n\n"
                                      "msgid \"COUNT CENTS\"\n"
                                      "msgstr \"COMPTER LES CENTS\"\n");
    ASSERT_EQ(read.messages.size(), 1U);
    EXPECT_EQ(read.messages[0].english, "COUNT CENTS");
}

TEST(PoFile, RefusesWhatItCannotCompileSafely) {
    const std::string cases[] = {
        // No header, or one without its language.
        "msgid \"QUIT\"\nmsgstr \"QUITTER\"\n",
        "msgid \"\"\nmsgstr \"Plural-Forms: nplurals=2; plural=(n > 1);\\n\"\n",
        // A plural rule is compiled in: only n, numbers and operators.
        "msgid \"\"\nmsgstr \"Language: fr\\nPlural-Forms: nplurals=2; plural=system(\\\"x\\\");\\n\"\n",
        "msgid \"\"\nmsgstr \"Language: fr\\nPlural-Forms: nplurals=2; plural=n; } int x() { return 0;\\n\"\n",
        // As many translations as the language has forms.
        kHeader + "msgid \"%d A\"\nmsgid_plural \"%d AS\"\nmsgstr[0] \"%d UN\"\n",
        kHeader + "msgid \"%d A\"\nmsgid_plural \"%d AS\"\nmsgstr[0] \"a\"\nmsgstr[1] \"b\"\nmsgstr[2] \"c\"\n",
        // Lines that are no PO.
        kHeader + "msgid \"A\"\nmsgstr \"B\n",
        kHeader + "msgid \"A\"\nmsgstr \"\\q\"\n",
        kHeader + "msgid \"A\"\nmsgtext \"B\"\n",
        kHeader + "\"B\"\n",
        kHeader + "msgid \"A\"\n",
    };
    for (const std::string& text : cases) EXPECT_THROW(ReadPoFile(text), std::runtime_error) << text;
}

TEST(CatalogueWriter, EscapesEveryByteAndCharacterPastPlainAscii) {
    Catalogue french = ReadPoFile(kHeader +
                                  "msgctxt \"decimal sign\"\nmsgid \".\"\nmsgstr \",\"\n\n"
                                  "msgid \"ENTER\"\nmsgstr \"ENTRÉE \\\"</script>\\\" ??\"\n");
    const std::string tables = WriteCppTables({french});
    // The UTF-8 of É as octal escapes, a quote escaped, no question marks
    // that could make a trigraph.
    EXPECT_NE(tables.find(R"("ENTR\303\211E \"</script>\" \077\077")"), std::string::npos) << tables;
    EXPECT_NE(tables.find("return static_cast<int>((n > 1));"), std::string::npos) << tables;
    const std::string script = WriteScript({french});
    EXPECT_NE(script.find(R"("ENTER": "ENTR\u00C9E \"\u003C/script>\" ??")"), std::string::npos) << script;
    EXPECT_NE(script.find(R"(decimalSign: ",")"), std::string::npos) << script;
    EXPECT_NE(script.find("plural(n) { return Number((n > 1)); }"), std::string::npos) << script;
}

TEST(PoFile, ReadsTheFilesEachMessageComesFrom) {
    const Catalogue read = ReadPoFile(kHeader +
                                      "#: src/program/menu.cpp:12 src/backends/web/page/tavlo-page.js\n"
                                      "#: tools/a:b.js\n"
                                      "#, c-format\n"
                                      "msgid \"QUIT\"\n"
                                      "msgstr \"QUITTER\"\n"
                                      "#: src/platform/run.cpp\n"
                                      "msgid \"SCORE\"\n"
                                      "msgstr \"POINTAGE\"\n\n"
                                      "msgid \"TRY\"\n"
                                      "msgstr \"ESSAI\"\n");
    ASSERT_EQ(read.messages.size(), 3U);
    // Each message its own files, line numbers left off; a colon that ends
    // no line number is the name's.
    EXPECT_EQ(read.messages[0].english, "QUIT");
    EXPECT_EQ(
        read.messages[0].references,
        (std::vector<std::string>{"src/program/menu.cpp", "src/backends/web/page/tavlo-page.js", "tools/a:b.js"}));
    EXPECT_EQ(read.messages[1].references, (std::vector<std::string>{"src/platform/run.cpp"}));
    EXPECT_TRUE(read.messages[2].references.empty());
}

// The page shows its own scripts' texts: the program's would only make the
// page longer to download and to read.
TEST(CatalogueWriter, GivesThePageTheTextsOfItsOwnScripts) {
    const Catalogue french = ReadPoFile(kHeader +
                                        "#: src/backends/web/page/tavlo-page.js\n"
                                        "msgid \"Keypad\"\nmsgstr \"Clavier\"\n\n"
                                        "#: src/program/flow/main_menu.cpp:40\n"
                                        "msgid \"MAKE A CHOICE\"\nmsgstr \"FAIS UN CHOIX\"\n\n"
                                        "#: src/platform/guarded_main.cpp src/backends/web/page/tavlo-loader.js\n"
                                        "msgid \"Out of memory\"\nmsgstr \"Plus de m\u00e9moire\"\n\n"
                                        "msgid \"Unplaced\"\nmsgstr \"Sans place\"\n\n"
                                        "#: src/program/flow/title_screen.cpp\n"
                                        "msgctxt \"decimal sign\"\nmsgid \".\"\nmsgstr \",\"\n");
    const std::string script = WriteScript({french});
    EXPECT_NE(script.find(R"("Keypad": "Clavier")"), std::string::npos) << script;
    EXPECT_NE(script.find(R"("Out of memory": "Plus de m\u00E9moire")"), std::string::npos) << script;
    EXPECT_NE(script.find(R"("Unplaced": "Sans place")"), std::string::npos) << script;
    EXPECT_EQ(script.find("MAKE A CHOICE"), std::string::npos) << script;
    EXPECT_EQ(script.find("FAIS UN CHOIX"), std::string::npos) << script;
    // The decimal sign is the page's whatever reads it.
    EXPECT_NE(script.find(R"(decimalSign: ",")"), std::string::npos) << script;
    // The program's tables keep every message.
    EXPECT_NE(WriteCppTables({french}).find("FAIS UN CHOIX"), std::string::npos);
}

}  // namespace
}  // namespace catalogue
