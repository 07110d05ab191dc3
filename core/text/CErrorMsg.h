#pragma once

#include <QString>

#include <exception>

// A system error code with its text.
class CErrorMsg
{
public:
    explicit CErrorMsg(int code = 0) : m_code(code) {}
    virtual ~CErrorMsg() = default;

    virtual QString GetText() const;
    void SetCode(int code) { m_code = code; }
    int GetCode() const { return m_code; }

private:
    int m_code;
};

// The system's text for an errno value; empty for an unknown code.
QString FormatSystemMessage(int code);
// The exception's message, at most 255 characters; empty for none.
QString FormatException(const std::exception *e);
