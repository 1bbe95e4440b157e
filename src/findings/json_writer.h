// JsonWriter: writes one JSON document, indented by two blanks, keys in the order written.
// Texts are UTF-8; a byte sequence that is not UTF-8 becomes U+FFFD, so the output is always
// valid JSON.
#ifndef KALVO_FINDINGS_JSON_WRITER_H_
#define KALVO_FINDINGS_JSON_WRITER_H_

#include <string>
#include <string_view>
#include <vector>

namespace kalvo {

class JsonWriter {
 public:
  // Containers; a value inside an object needs its Key() first.
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Key(std::string_view key);

  // Values.
  void String(std::string_view text);
  void Int(long long value);
  // A number in its shortest exact decimal form; null for infinity or NaN.
  void Double(double value);
  void Bool(bool value);
  void Null();
  // A string, or null for an empty text.
  void StringOrNull(std::string_view text);
  // An integer, or null for a value below 1.
  void PositiveOrNull(long long value);

  // The document written so far, with a final line break once the outer container is closed.
  const std::string& text() const { return text_; }

  // `text` as a JSON string literal, quotes included.
  static std::string Quote(std::string_view text);

 private:
  void BeforeValue();
  void Close(char bracket);

  std::string text_;
  // Per open container: whether it has a member yet.
  std::vector<bool> has_member_;
  bool after_key_ = false;
};

}  // namespace kalvo

#endif  // KALVO_FINDINGS_JSON_WRITER_H_
