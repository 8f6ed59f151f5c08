#pragma once
// The outcome of an operation that can fail: its value, or a failure that says why in words for
// the user and, where callers branch on the kind of failure, carries a code. Every module reports
// failures this way, so the type lives apart from all of them and needs nothing but the standard
// library.

#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace valtura {

// Why an operation failed: the code callers branch on (clear when there is none to branch on)
// and the words for the user (the code's own message when none were given, made only when asked
// for: a failure callers expect, such as an absent value, costs no text).
class TFailure {
public:
  TFailure(std::error_code code) : Code(code) {}
  explicit TFailure(std::string message) : Words(std::move(message)) {}
  TFailure(std::error_code code, std::string message) : Code(code), Words(std::move(message)) {}

  std::error_code Error() const { return Code; }
  std::string Message() const { return Words ? *Words : Code ? Code.message() : std::string(); }

private:
  std::error_code Code;
  std::optional<std::string> Words;
};

template <typename T>
class [[nodiscard]] TResult {
public:
  TResult(T value) : Held(std::move(value)) {}
  TResult(TFailure failure) : Why(std::move(failure)) {}
  TResult(std::error_code error) : Why(error) {}

  explicit operator bool() const { return Held.has_value(); }
  const T& Value() const& { return *Held; }
  T& Value() & { return *Held; }
  T&& Value() && { return std::move(*Held); }
  // The value, or `fallback` when there is none.
  T ValueOr(T fallback) const& { return Held ? *Held : std::move(fallback); }
  T ValueOr(T fallback) && { return Held ? std::move(*Held) : std::move(fallback); }
  // The failure's code; clear when there is a value.
  std::error_code Error() const { return Held ? std::error_code() : Why.Error(); }
  // The failure's words; empty when there is a value.
  std::string Message() const { return Held ? std::string() : Why.Message(); }

private:
  std::optional<T> Held;
  TFailure Why{std::error_code()};
};

// The outcome of an operation that has no value: success, or a failure.
template <>
class [[nodiscard]] TResult<void> {
public:
  TResult() = default;
  TResult(TFailure failure) : Why(std::move(failure)), Failed(true) {}
  TResult(std::error_code error) : Why(error), Failed(static_cast<bool>(error)) {}

  explicit operator bool() const { return !Failed; }
  std::error_code Error() const { return Failed ? Why.Error() : std::error_code(); }
  std::string Message() const { return Failed ? Why.Message() : std::string(); }

private:
  TFailure Why{std::error_code()};
  bool Failed = false;
};

} // namespace valtura
