#pragma once

#include <Qsci/qscilexercpp.h>

#include <QByteArray>

namespace kivo::cloud {

// The C-family lexer with another language's keywords, for the languages without a lexer of their own.
class CFamilyLexer : public QsciLexerCPP {
public:
    CFamilyLexer(const char *language, QByteArray keywords, QObject *parent = nullptr);

    const char *language() const override { return m_language; }
    const char *keywords(int set) const override;

private:
    const char *m_language;
    QByteArray m_keywords;
};

} // namespace kivo::cloud
