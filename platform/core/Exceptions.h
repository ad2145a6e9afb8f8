/*
 * Holds the exception types of the program. Exception keeps its message as a QString and as a
 * UTF-8 copy, so what() returns a pointer that lives as long as the exception. The subclasses add
 * nothing but their type, which lets callers catch by kind.
 */
#pragma once

#include <QString>
#include <exception>

// Errors carry a French message meant for the user's error box.
class Exception : public std::exception {
public:
    // FUtf8 is built from FMessage, so it must stay declared after FMessage, as members are
    // initialized in declaration order.
    explicit Exception(QString Message) : FMessage(std::move(Message)), FUtf8(FMessage.toUtf8()) {}
    const QString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

class EPrinter : public Exception {
public:
    using Exception::Exception;
};

class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

class EClipboardException : public Exception {
public:
    using Exception::Exception;
};
