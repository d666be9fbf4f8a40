// A key map: ordered rows, each a unit text and then its accepted key sequences (CP932).
//
// The rows' texts lie in one byte string, a row's fields one after another with one separator
// byte between them (a tab, as in the file), and a row is a range of field ends into it. A map
// read from a file keeps the file's bytes as that string, so loading a map of thousands of rows
// copies no text and makes a handful of allocations. Rows and fields are read as string views
// into the table, valid while the table is not changed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace Utils {

class KeyMapTable {
public:
    // One row: field 0 is the unit text, the others its key sequences.
    class Row {
    public:
        class iterator {
        public:
            using iterator_category = std::random_access_iterator_tag;
            using value_type = std::string_view;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = std::string_view;

            iterator() = default;
            iterator(const KeyMapTable* table, std::size_t first, std::uint32_t start,
                     std::size_t field)
                : table_(table), first_(first), start_(start), field_(field)
            {
            }
            std::string_view operator*() const { return table_->FieldOf(first_, start_, field_); }
            std::string_view operator[](difference_type n) const { return *(*this + n); }
            iterator& operator++() { return ++field_, *this; }
            iterator operator++(int) { return iterator(table_, first_, start_, field_++); }
            iterator& operator--() { return --field_, *this; }
            iterator& operator+=(difference_type n) { return field_ += n, *this; }
            iterator& operator-=(difference_type n) { return field_ -= n, *this; }
            friend iterator operator+(iterator i, difference_type n) { return i += n; }
            friend iterator operator-(iterator i, difference_type n) { return i -= n; }
            friend difference_type operator-(const iterator& a, const iterator& b)
            {
                return static_cast<difference_type>(a.field_) -
                       static_cast<difference_type>(b.field_);
            }
            friend bool operator==(const iterator& a, const iterator& b)
            {
                return a.field_ == b.field_;
            }
            friend bool operator!=(const iterator& a, const iterator& b) { return !(a == b); }
            friend bool operator<(const iterator& a, const iterator& b)
            {
                return a.field_ < b.field_;
            }

        private:
            const KeyMapTable* table_ = nullptr;
            std::size_t first_ = 0;   // the row's first field
            std::uint32_t start_ = 0; // where that field begins
            std::size_t field_ = 0;
        };

        Row(const KeyMapTable* table, std::size_t first, std::size_t end, std::uint32_t start)
            : table_(table), first_(first), end_(end), start_(start)
        {
        }
        std::size_t size() const { return end_ - first_; }
        std::string_view operator[](std::size_t i) const
        {
            return table_->FieldOf(first_, start_, first_ + i);
        }
        iterator begin() const { return {table_, first_, start_, first_}; }
        iterator end() const { return {table_, first_, start_, end_}; }

        // The same fields as a row written out as strings.
        friend bool operator==(const Row& row, const std::vector<std::string>& fields)
        {
            if (row.size() != fields.size())
                return false;
            for (std::size_t i = 0; i < fields.size(); ++i)
                if (row[i] != fields[i])
                    return false;
            return true;
        }
        friend bool operator==(const std::vector<std::string>& fields, const Row& row)
        {
            return row == fields;
        }
        friend bool operator!=(const Row& row, const std::vector<std::string>& fields)
        {
            return !(row == fields);
        }

    private:
        const KeyMapTable* table_;
        std::size_t first_;   // its first field
        std::size_t end_;     // past its last field
        std::uint32_t start_; // where its first field begins in the text
    };

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Row;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Row;

        const_iterator(const KeyMapTable* table, std::size_t row) : table_(table), row_(row) {}
        Row operator*() const { return (*table_)[row_]; }
        const_iterator& operator++() { return ++row_, *this; }
        friend bool operator==(const const_iterator& a, const const_iterator& b)
        {
            return a.row_ == b.row_;
        }
        friend bool operator!=(const const_iterator& a, const const_iterator& b)
        {
            return !(a == b);
        }

    private:
        const KeyMapTable* table_;
        std::size_t row_;
    };

    KeyMapTable() = default;
    KeyMapTable(std::initializer_list<std::vector<std::string>> rows);
    // A table without rows that keeps `text` (a file's bytes, say): AddRowOf takes its lines.
    explicit KeyMapTable(std::string text);

    // Appends a row of the given fields.
    void push_back(const std::vector<std::string>& fields);
    // Appends a row from a line of the file: its fields separated by tabs.
    void AddLine(std::string_view line);
    // Appends a row from a line that lies within Text(), without copying it.
    void AddRowOf(std::string_view line);
    // The text the rows are kept in.
    std::string_view Text() const { return bytes_; }

    std::size_t size() const { return rowEnds_.size(); }
    bool empty() const { return rowEnds_.empty(); }
    void clear();
    Row operator[](std::size_t row) const
    {
        return {this, row == 0 ? 0 : rowEnds_[row - 1], rowEnds_[row], rowStarts_[row]};
    }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Equal rows with equal fields, whatever else the texts hold (remarks of the file, say).
    friend bool operator==(const KeyMapTable& a, const KeyMapTable& b);
    friend bool operator!=(const KeyMapTable& a, const KeyMapTable& b) { return !(a == b); }

private:
    // A field of the row whose fields begin with `first` at byte `start`: the row's first field
    // begins there, every later one a separator byte after the end of the field before it.
    std::string_view FieldOf(std::size_t first, std::uint32_t start, std::size_t field) const
    {
        const std::uint32_t begin = field == first ? start : fieldEnds_[field - 1] + 1;
        return std::string_view(bytes_).substr(begin, fieldEnds_[field] - begin);
    }

    std::string bytes_;                    // the rows' texts, and whatever lies between them
    std::vector<std::uint32_t> fieldEnds_; // where each field ends in bytes_
    std::vector<std::uint32_t> rowStarts_; // where each row's first field begins in bytes_
    std::vector<std::uint32_t> rowEnds_;   // where each row's fields end in fieldEnds_
};

} // namespace Utils
