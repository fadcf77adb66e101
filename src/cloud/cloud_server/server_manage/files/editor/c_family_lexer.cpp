#include "cloud_server/server_manage/files/editor/c_family_lexer.h"

namespace kivo::cloud {

CFamilyLexer::CFamilyLexer(const char *language, QByteArray keywords, QObject *parent)
    : QsciLexerCPP(parent), m_language(language), m_keywords(std::move(keywords)) {}

const char *CFamilyLexer::keywords(int set) const {
    // Set 1 holds the primary keywords; the others (types, documentation keywords) stay empty.
    return set == 1 ? m_keywords.constData() : nullptr;
}

} // namespace kivo::cloud
