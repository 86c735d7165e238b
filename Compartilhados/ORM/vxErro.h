// Errors of the data-access framework. Every one carries the Portuguese text the user is shown.
#pragma once

#include <QString>
#include <stdexcept>

class EvxErro : public std::runtime_error {
public:
    explicit EvxErro(const QString& message) : std::runtime_error(message.toStdString()), FMessage(message) {}
    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};

// A value of one kind asked for as another kind that it cannot strictly become.
class EInvalidCast : public EvxErro {
public:
    using EvxErro::EvxErro;
};

// A lenient conversion that failed: a text that is no number, a null asked for as a number, a value out of range.
class EVariantError : public EvxErro {
public:
    using EvxErro::EvxErro;
};

// Errors of the JSON document values and of the entity JSON reader.
class EJsonBrException : public EvxErro {
public:
    using EvxErro::EvxErro;
};

// Message of any exception escaping a property operation, so the caller can wrap it with the property name.
QString MensagemDaExcecao(const std::exception& e);
