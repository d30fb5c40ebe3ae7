// Text that many records hold the same of (a tile's id, name and description, all a
// definition's), held once: a record keeps a pointer to one interned copy, so a million tiles
// of one kind hold their words once. Reads as the string it holds; never freed.
#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace util {

class SharedText {
public:
    SharedText();
    SharedText(std::string_view text);  // NOLINT: text converts to it wherever it is assigned
    SharedText(const std::string& text) : SharedText(std::string_view{text}) {}
    SharedText(const char* text) : SharedText(std::string_view{text}) {}

    operator const std::string&() const { return *text_; }  // NOLINT: reads as its string
    [[nodiscard]] const std::string& str() const { return *text_; }
    [[nodiscard]] const char* c_str() const { return text_->c_str(); }
    [[nodiscard]] const char* data() const { return text_->data(); }
    [[nodiscard]] std::size_t size() const { return text_->size(); }
    [[nodiscard]] bool empty() const { return text_->empty(); }

    // One interned copy per text: equal texts are the same copy.
    friend bool operator==(const SharedText& a, const SharedText& b) { return a.text_ == b.text_; }
    friend bool operator==(const SharedText& a, std::string_view b) { return *a.text_ == b; }
    friend bool operator==(const SharedText& a, const std::string& b) { return *a.text_ == b; }
    friend bool operator==(const SharedText& a, const char* b) { return *a.text_ == b; }
    friend std::strong_ordering operator<=>(const SharedText& a, const SharedText& b) { return *a.text_ <=> *b.text_; }
    friend std::strong_ordering operator<=>(const SharedText& a, std::string_view b) { return std::string_view{*a.text_} <=> b; }
    friend std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << *text.text_; }

private:
    const std::string* text_;
};

inline std::string operator+(const SharedText& a, std::string_view b) { return a.str() + std::string{b}; }
inline std::string operator+(std::string_view a, const SharedText& b) { return std::string{a} + b.str(); }
inline std::string operator+(const SharedText& a, const char* b) { return a.str() + b; }
inline std::string operator+(const char* a, const SharedText& b) { return a + b.str(); }
inline std::string operator+(const SharedText& a, const std::string& b) { return a.str() + b; }
inline std::string operator+(const std::string& a, const SharedText& b) { return a + b.str(); }

}  // namespace util

template <>
struct fmt::formatter<util::SharedText> : fmt::formatter<std::string_view> {
    template <typename Context>
    auto format(const util::SharedText& text, Context& context) const {
        return fmt::formatter<std::string_view>::format(std::string_view{text.str()}, context);
    }
};

template <>
struct std::hash<util::SharedText> {
    std::size_t operator()(const util::SharedText& text) const { return std::hash<std::string>{}(text.str()); }
};
