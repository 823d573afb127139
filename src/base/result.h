// The one shape of an operation that can fail: its value, or a reason a user can read.
//
//   Result<std::string> bytes = utf8ToGb18030(text);
//   if (!bytes)
//       report(bytes.error());
//   else
//       write(*bytes);
//
//   return Failure{"字段列表是空的，请先添加字段"};  // in a function that returns a Result
//
// Shaped after C++23's std::expected (ok() for has_value(), Failure for std::unexpected), so
// that it can give way to it. The reason is a std::string (UTF-8) by default; code whose reasons
// are QStrings names that type, Result<void, QString>, and this header stays toolkit-free.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace vintrel {

template <typename E = std::string>
struct Failure {
    E reason;
};
Failure(const char*) -> Failure<std::string>;
template <typename E>
Failure(E) -> Failure<E>;

template <typename T, typename E = std::string>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Failure<E> failure) : m_state(std::in_place_index<1>, std::move(failure.reason)) {}

    bool ok() const noexcept { return m_state.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    // The value; only when ok() (otherwise std::bad_variant_access).
    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The reason; only when not ok() (otherwise std::bad_variant_access).
    const E& error() const& { return std::get<1>(m_state); }
    E&& error() && { return std::get<1>(std::move(m_state)); }

private:
    std::variant<T, E> m_state;
};

template <typename E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;  // success: return {};
    Result(Failure<E> failure) : m_reason(std::move(failure.reason)) {}

    bool ok() const noexcept { return !m_reason.has_value(); }
    explicit operator bool() const noexcept { return ok(); }

    // The reason; only when not ok() (otherwise std::bad_optional_access).
    const E& error() const& { return m_reason.value(); }
    E&& error() && { return std::move(m_reason).value(); }

private:
    std::optional<E> m_reason;
};

}  // namespace vintrel
