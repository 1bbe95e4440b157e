// PacketReader: one load of a data packet's text into a TXMLDataset's table (used by
// TXMLDataset; the text is already in memory and checked to begin with the declaration).
#ifndef KALVO_SETTINGS_PACKET_READER_H_
#define KALVO_SETTINGS_PACKET_READER_H_

#include <string>
#include <string_view>
#include <vector>

#include "settings/packet_loader.h"
#include "settings/packet_scan.h"

namespace kalvo {

// True when `text`, after bytes below 14, begins with "<?xml" (letters in any case) and a space.
bool BeginsWithDeclaration(std::string_view text);

class PacketReader {
 public:
  // Reads the packet `text` into the table of `dataset`; `text` must outlive the reader.
  PacketReader(TXMLDataset& dataset, std::string_view text);

  // Reads the whole packet; throws the format's errors.
  void Run();

 private:
  void Step() const {
    if (dataset_.process_messages) dataset_.process_messages();
  }
  PacketPart Find(const TagSearch& open, const TagSearch& close, std::size_t from,
                  std::size_t to) const;
  // Reads the attributes of the element from text_[begin] up to `end`.
  void ReadAttributes(std::size_t begin, std::size_t end);
  std::string Decode(std::string_view value) const;

  void ReadDeclaration();
  void ReadPacketElement();
  void ReadSettings();
  void ReadColumns(std::size_t from, std::size_t to);
  void AddColumn();
  void ReadRows(std::size_t from, std::size_t to);
  void ReadRow(std::size_t from, std::size_t to);
  void FindKeyRow(std::size_t from, std::size_t to);

  // One row field at text_[from..to): returns the index just past it. With `keys_only` only
  // key values are collected (into key_values_) and nothing is stored.
  std::size_t ReadRowField(std::size_t field_begin, std::size_t gt, std::size_t row_end,
                           bool keys_only);
  int ColumnOf(std::string_view name_attribute) const;
  FieldValue ValueOf(int column, std::string_view text) const;

  TXMLDataset& dataset_;
  MemTable& table_;
  std::string_view text_;
  AttributeList attributes_;
  ConversionSettings settings_;
  bool version22_ = false;

  // Packet element: text between its opening tag and its closing tag.
  std::size_t packet_begin_ = 0;
  std::size_t packet_end_ = 0;

  // Keys of UpdateByFieldNames.
  std::vector<int> key_columns_;
  std::vector<FieldValue> key_values_;
  std::string scratch_;
};

}  // namespace kalvo

#endif  // KALVO_SETTINGS_PACKET_READER_H_
