#pragma once

#include <QString>

#include <utility>
#include <variant>

// The outcome of a parser: either the parsed value or a readable description of why the input
// could not be read. Parsers return it instead of throwing, so callers decide what to show.
template <typename T> class ParseResult {
public:
    static ParseResult success(T value) {
        return ParseResult(std::in_place_index<0>, std::move(value));
    }
    static ParseResult failure(QString error) {
        return ParseResult(std::in_place_index<1>, std::move(error));
    }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only meaningful when ok() is true.
    const T& value() const { return std::get<0>(m_state); }
    T takeValue() { return std::move(std::get<0>(m_state)); }

    // Empty when ok() is true.
    QString error() const { return ok() ? QString() : std::get<1>(m_state); }

private:
    template <std::size_t Index, typename V>
    ParseResult(std::in_place_index_t<Index> index, V&& value)
        : m_state(index, std::forward<V>(value)) {}

    std::variant<T, QString> m_state;
};
