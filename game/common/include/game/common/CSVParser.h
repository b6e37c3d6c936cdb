#pragma once
// The CSV reader: text to rows of field texts, and rows to typed records. A record type names
// its fields in a table (RecordFields), which stands in for reflection:
//
//   struct Item {
//       std::string itemname;
//       int price = 0;
//       static const RecordFields<Item>& Fields() {
//           static const RecordFields<Item> table = RecordFields<Item>().Add("itemname", &Item::itemname)
//                                                                        .Add("price", &Item::price);
//           return table;
//       }
//   };
//   std::vector<Item> items = CSVParser::Deserialize<Item>(text);
//
// A cell that does not convert to its field's type, a number out of the field's range included,
// throws CsvConversionError naming the field and the cell; the reader never guesses a value.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/common/RecordFields.h"
#include "platform/engine/Log.h"

namespace Plumvale {

using CsvRow = std::vector<std::string>;
using CsvRows = std::vector<CsvRow>;

template <class R>
concept CsvRecord = FieldTableRecord<R>;

struct CSVParser {
    // Rows of field texts. Outside quotes a line break ends the row (empty lines give none, and an
    // empty last field before the break is dropped) and `separator` ends a field; a double quote
    // opens a quoted part, in which \" and "" are a quote, \n a line break, and the closing quote
    // ends the field (a separator right after it is skipped).
    static CsvRows ParseCSV(std::string_view text, char separator);

    // One record per row after the header row. A field is filled from the column whose header is
    // its exact name, or whose header normalizes (letters lowered, digits kept, the rest dropped)
    // to it; a missing or empty cell leaves the field's default.
    template <CsvRecord R>
    static std::vector<R> CreateArray(const CsvRows& rows) {
        std::vector<R> out;
        if (rows.empty()) return out;
        std::unordered_map<std::string, std::size_t> columns;
        for (std::size_t i = 0; i < rows[0].size(); ++i) {
            columns.try_emplace(rows[0][i], i);
            columns.try_emplace(csv::Normalize(rows[0][i]), i);
        }
        for (std::size_t r = 1; r < rows.size(); ++r) {
            R record{};
            for (const auto& field : R::Fields().fields()) {
                const auto it = columns.find(field.name);
                if (it == columns.end() || it->second >= rows[r].size()) continue;
                SetField(field, record, rows[r][it->second]);
            }
            out.push_back(std::move(record));
        }
        return out;
    }

    // One record from a key-value table: each row after the first names a field in `idColumn`
    // (trailing blanks ignored; the first row naming it counts) and holds its value in
    // `valueColumn`. A field that no row names logs "Miss " and its name and keeps its default.
    template <CsvRecord R>
    static R CreateIdValue(const CsvRows& rows, std::size_t idColumn, std::size_t valueColumn) {
        std::unordered_map<std::string, std::size_t> byId;
        for (std::size_t r = 1; r < rows.size(); ++r) {
            if (idColumn >= rows[r].size()) continue;
            std::string_view id = rows[r][idColumn];
            while (!id.empty() && (id.back() == ' ' || id.back() == '\t')) id.remove_suffix(1);
            if (id.empty()) continue;
            byId.try_emplace(std::string(id), r);
        }
        R record{};
        for (const auto& field : R::Fields().fields()) {
            const auto it = byId.find(field.name);
            if (it == byId.end()) {
                Platform::Debug::Log("Miss " + field.name);
                continue;
            }
            const CsvRow& row = rows[it->second];
            if (valueColumn < row.size()) SetField(field, record, row[valueColumn]);
        }
        return record;
    }

    template <CsvRecord R>
    static std::vector<R> Deserialize(const CsvRows& rows) {
        return CreateArray<R>(rows);
    }
    template <CsvRecord R>
    static std::vector<R> Deserialize(std::string_view text) {
        return CreateArray<R>(ParseCSV(text, ','));
    }
    template <CsvRecord R>
    static R DeserializeIdValue(const CsvRows& rows, std::size_t idColumn, std::size_t valueColumn) {
        return CreateIdValue<R>(rows, idColumn, valueColumn);
    }
    template <CsvRecord R>
    static R DeserializeIdValue(std::string_view text, std::size_t idColumn, std::size_t valueColumn) {
        return CreateIdValue<R>(ParseCSV(text, ','), idColumn, valueColumn);
    }

private:
    template <class R>
    static void SetField(const typename RecordFields<R>::Field& field, R& record, const std::string& cell) {
        if (cell.empty()) return;
        field.set(record, cell);
    }
};

}  // namespace Plumvale
