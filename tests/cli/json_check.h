// A strict little JSON checker for the tests: true when `text` is exactly one
// valid JSON value (RFC 8259), surrounded by nothing but whitespace.
#pragma once

#include <cstddef>
#include <string_view>

namespace vk::testing {

// Checks JSON by recursive descent in one pass, without building any values. Value picks a method
// by the next character, and Object and Array call Value again for what they hold. All methods
// share the position i_, which only moves forward; a method that accepts something leaves it just
// behind that part, and a failed value fails the whole check. The position is not reset, so a
// checker is good for one call of Valid, which is how IsValidJson uses it. The text is only viewed
// and must outlive the checker.
class JsonChecker {
public:
    explicit JsonChecker(std::string_view text) : s_(text) {}

    bool Valid() {
        SkipSpace();
        if (!Value()) {
            return false;
        }
        SkipSpace();
        // Anything left after the one value makes the text invalid, such as the second value in "1
        // 2".
        return i_ == s_.size();
    }

private:
    bool Value(int depth = 0) {
        // The outermost value has depth 0, so 65 levels of nesting pass and a 66th fails, which
        // keeps the recursion bounded. The end check must come before the switch reads a
        // character.
        if (depth > 64 || i_ >= s_.size()) {
            return false;
        }
        switch (s_[i_]) {
            case '{': return Object(depth);
            case '[': return Array(depth);
            case '"': return String();
            case 't': return Word("true");
            case 'f': return Word("false");
            case 'n': return Word("null");
            // Number also gets characters that start no value at all, and refuses them for lack of
            // a digit.
            default: return Number();
        }
    }

    bool Object(int depth) {
        // Value has already seen the opening brace, so it is skipped unchecked.
        ++i_;
        SkipSpace();
        // The empty object is settled before the loop, so a member must follow each comma and
        // {"a":1,} fails.
        if (Eat('}')) {
            return true;
        }
        do {
            SkipSpace();
            if (i_ >= s_.size() || s_[i_] != '"' || !String()) {
                return false;
            }
            SkipSpace();
            if (!Eat(':')) {
                return false;
            }
            SkipSpace();
            if (!Value(depth + 1)) {
                return false;
            }
            SkipSpace();
        } while (Eat(','));
        return Eat('}');
    }

    bool Array(int depth) {
        ++i_;
        SkipSpace();
        if (Eat(']')) {
            return true;
        }
        // As in Object, a comma calls for another value: in [1,] Value meets the bracket and
        // fails.
        do {
            SkipSpace();
            if (!Value(depth + 1)) {
                return false;
            }
            SkipSpace();
        } while (Eat(','));
        return Eat(']');
    }

    bool String() {
        ++i_;
        while (i_ < s_.size()) {
            // Unsigned, because where char is signed a byte from 0x80 up would be negative and be
            // refused as a control character below.
            const auto c = static_cast<unsigned char>(s_[i_++]);
            if (c == '"') {
                return true;
            }
            if (c < 0x20) {
                return false;
            }
            if (c >= 0x80 && !Utf8Tail(c)) {
                return false;
            }
            if (c == '\\') {
                if (i_ >= s_.size()) {
                    return false;
                }
                const char e = s_[i_++];
                if (e == 'u') {
                    for (int k = 0; k < 4; ++k) {
                        if (i_ >= s_.size() || !IsHex(s_[i_++])) {
                            return false;
                        }
                    }
                } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                    return false;
                }
            }
        }
        return false;
    }

    // JSON text is UTF-8: after a lead byte, the continuation bytes it announces.
    bool Utf8Tail(unsigned char lead) {
        int tail = 0;
        // The high bits of the lead byte tell how many bytes follow: 0xE2 & 0xF0 is 0xE0, so two
        // more are due. A continuation byte without a lead matches none of the masks and is
        // refused.
        if ((lead & 0xE0) == 0xC0) {
            tail = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            tail = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            tail = 3;
        } else {
            return false;
        }
        for (; tail > 0; --tail) {
            if (i_ >= s_.size() || (static_cast<unsigned char>(s_[i_++]) & 0xC0) != 0x80) {
                return false;
            }
        }
        return true;
    }

    bool Number() {
        Eat('-');
        // A leading zero ends the integer part. For "012" Number accepts the "0", and the "12"
        // left over then fails in the caller.
        if (Eat('0')) {
            // no further integer digits after a leading zero
        } else if (!Digits()) {
            return false;
        }
        if (Eat('.') && !Digits()) {
            return false;
        }
        // The sign of an exponent is optional but its digits are not, so "1e" and "1e+" fail.
        if (Eat('e') || Eat('E')) {
            if (!Eat('+')) {
                Eat('-');
            }
            return Digits();
        }
        return true;
    }

    bool Digits() {
        const std::size_t start = i_;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') {
            ++i_;
        }
        return i_ > start;
    }

    bool Word(std::string_view word) {
        // substr stops at the end of the text, so a word cut short, such as "tru", compares as
        // different and nothing is read past the end.
        if (s_.substr(i_, word.size()) != word) {
            return false;
        }
        i_ += word.size();
        return true;
    }

    bool Eat(char c) {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }

    void SkipSpace() {
        const std::string_view space = " \t\n\r";
        while (i_ < s_.size() && space.find(s_[i_]) != std::string_view::npos) {
            ++i_;
        }
    }

    static bool IsHex(char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

inline bool IsValidJson(std::string_view text) { return JsonChecker(text).Valid(); }

}  // namespace vk::testing
