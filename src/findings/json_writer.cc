/*
 * Builds the JSON text as it goes. Every key and value first calls BeforeValue, which uses the
 * has_member_ stack to place commas, line breaks and indents of two blanks per nesting level.
 * after_key_ keeps a value on its key's line. Begin pushes a flag and Close pops it, so Begin and
 * End calls must pair up. Quote checks UTF-8 and escapes what JSON requires.
 */
#include "findings/json_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kalvo {

namespace {

// The length of the UTF-8 sequence starting at text[i], 0 when it is not one.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  std::size_t n = 0;
  // Lead bytes 0xC0 and 0xC1 are rejected because they only start overlong two-byte forms; bytes
  // above 0xF4 would go beyond U+10FFFF.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  // Overlong forms, surrogates and code points beyond U+10FFFF.
  if (c == 0xE0 && byte(i + 1) < 0xA0) return 0;
  if (c == 0xED && byte(i + 1) >= 0xA0) return 0;
  if (c == 0xF0 && byte(i + 1) < 0x90) return 0;
  if (c == 0xF4 && byte(i + 1) >= 0x90) return 0;
  return n;
}

}  // namespace

std::string JsonWriter::Quote(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t n = Utf8Length(text, i);
      // Only the one bad byte is replaced and scanning resumes at the next byte, so a valid
      // sequence right after it is kept.
      if (n == 0) {
        out += "\xEF\xBF\xBD";
        ++i;
      } else {
        out.append(text.substr(i, n));
        i += n;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
  return out;
}

void JsonWriter::BeforeValue() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  // A top-level value needs no separator and no indent.
  if (has_member_.empty()) return;
  if (has_member_.back()) text_ += ',';
  has_member_.back() = true;
  text_ += '\n';
  // The indent is two blanks per open container, so a member of an object inside an array gets
  // four.
  text_.append(2 * has_member_.size(), ' ');
}

void JsonWriter::BeginObject() {
  BeforeValue();
  text_ += '{';
  has_member_.push_back(false);
}

void JsonWriter::BeginArray() {
  BeforeValue();
  text_ += '[';
  has_member_.push_back(false);
}

void JsonWriter::Close(char bracket) {
  const bool had_member = has_member_.back();
  has_member_.pop_back();
  // An empty container closes on its opening line, as "{}" or "[]".
  if (had_member) {
    text_ += '\n';
    text_.append(2 * has_member_.size(), ' ');
  }
  text_ += bracket;
  if (has_member_.empty()) text_ += '\n';
}

void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Key(std::string_view key) {
  BeforeValue();
  text_ += Quote(key);
  text_ += ": ";
  after_key_ = true;
}

void JsonWriter::String(std::string_view text) {
  BeforeValue();
  text_ += Quote(text);
}

void JsonWriter::Int(long long value) {
  BeforeValue();
  text_ += std::to_string(value);
}

void JsonWriter::Double(double value) {
  if (!std::isfinite(value)) {
    Null();
    return;
  }
  BeforeValue();
  char text[64];
  // The fewest digits that read back as the value, without an exponent where none is needed.
  const bool plain = value == 0 || (std::fabs(value) >= 1e-4 && std::fabs(value) < 1e15);
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(text, sizeof text, "%.*g", precision, value);
    // Plain-range values also need a form without an exponent. 1e6 reads back at precision 1 as
    // "1e+06", but the loop goes on to precision 7, giving "1000000"; 0.1 stops at precision 1.
    if (std::strtod(text, nullptr) == value && (!plain || !std::strchr(text, 'e'))) break;
  }
  text_ += text;
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  text_ += value ? "true" : "false";
}

void JsonWriter::Null() {
  BeforeValue();
  text_ += "null";
}

void JsonWriter::StringOrNull(std::string_view text) {
  if (text.empty()) {
    Null();
  } else {
    String(text);
  }
}

void JsonWriter::PositiveOrNull(long long value) {
  if (value < 1) {
    Null();
  } else {
    Int(value);
  }
}

}  // namespace kalvo
