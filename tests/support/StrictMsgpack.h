/*
 * Decodes one msgpack document into a tree of values that tests can inspect, and turns any
 * encoding error into a message instead of an exception. decode runs a reader over the bytes; the
 * reader looks at each first byte, picks the form, checks that no shorter form would do, and calls
 * itself for the elements of arrays and maps. One read position, shared by all levels of that
 * recursion, moves forward only, so elements have to be read in encoded order. Lookups on the
 * finished tree still throw when a key is absent.
 */
#pragma once

// A small msgpack reader for tests, written from the format's definition and independent of any
// packer. It is strict: every integer, string, array and map header has to be in its shortest
// form, and nothing may follow the top-level value. Each value keeps the first byte and the
// length of its own header, so a test can name the form it expects.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace test_msgpack
{
// The kind says which member holds the content; the others keep their defaults. Non-negative
// integers are found only in u and negative ones only in i, so a test that reads i for an encoded
// 5 gets 0.
struct Value
{
    enum class Kind
    {
        nil,
        boolean,
        unsignedInt,
        signedInt,
        string,
        array,
        map
    };

    Kind kind = Kind::nil;
    bool flag = false;
    std::uint64_t u = 0;
    std::int64_t i = 0;
    std::string s;
    std::vector<Value> items;
    std::vector<std::pair<Value, Value>> entries;
    std::uint8_t lead = 0;   // first byte of the encoding
    // For strings, arrays and maps the content is not included: a string of 40 characters has a
    // header of 2, the type byte and one length byte.
    size_t headerSize = 0;   // bytes of the type byte and length or value field

    bool isMap() const noexcept { return kind == Kind::map; }

    // A map's value under a string key; throws when absent so a test fails loudly.
    const Value& at (const std::string& key) const
    {
        // The reader does not reject duplicate keys; the first match wins here. On a value that is
        // not a map there are no entries, so the lookup throws.
        for (const auto& [k, v] : entries)
            if (k.kind == Kind::string && k.s == key)
                return v;
        throw std::out_of_range ("no key " + key);
    }

    // One item per entry in encoded order, duplicates included, so a test can check the order of
    // the keys as well as their names.
    std::vector<std::string> stringKeys() const
    {
        std::vector<std::string> keys;
        for (const auto& e : entries)
            keys.push_back (e.first.kind == Kind::string ? e.first.s : "<not a string>");
        return keys;
    }
};

// Look at ok before value. After trailing bytes the value is already filled in although ok is
// false; after an error inside the document it is still nil.
struct Decoded
{
    bool ok = false;
    std::string error;
    Value value;
};

namespace detail
{
class Reader
{
public:
    Reader (const std::uint8_t* d, size_t n) : data (d), size (n) {}

    Value read (int depth = 0)
    {
        // The top-level value has depth 0, so 65 levels are accepted. Without the limit a run of
        // 0x91 bytes, each opening an array of one element, would recurse once per byte and could
        // exhaust the stack.
        if (depth > 64)
            fail ("nesting too deep");
        // Taken before the first byte is consumed, so that a message about a bad form points at
        // the header itself.
        const auto at = pos;
        const auto b = byte();
        Value v;
        v.lead = b;
        if (b <= 0x7f)
            return unsignedValue (v, b, 1);
        // The byte is its own value in two's complement: 0xff is -1 and 0xe0 is -32, the lowest
        // number that fits in one byte.
        if (b >= 0xe0)
            return signedValue (v, (std::int8_t) b, 1);
        if ((b & 0xf0) == 0x80)
            return mapValue (v, b & 0x0f, 1, depth);
        if ((b & 0xf0) == 0x90)
            return arrayValue (v, b & 0x0f, 1, depth);
        // The low five bits are the length, so 0xa5 starts a string of 5 bytes; 31 is the longest
        // this form can carry.
        if ((b & 0xe0) == 0xa0)
            return stringValue (v, b & 0x1f, 1);

        switch (b)
        {
            case 0xc0: v.kind = Value::Kind::nil; v.headerSize = 1; return v;
            case 0xc2:
            case 0xc3: v.kind = Value::Kind::boolean; v.flag = b == 0xc3; v.headerSize = 1; return v;
            // Each limit is the first value the next shorter form cannot hold. 0xcc followed by
            // 200 passes; 0xcc followed by 5 fails, because 5 fits in the first byte alone.
            case 0xcc: { const auto x = big (1); need (x >= 0x80, at); return unsignedValue (v, x, 2); }
            case 0xcd: { const auto x = big (2); need (x >= 0x100, at); return unsignedValue (v, x, 3); }
            case 0xce: { const auto x = big (4); need (x >= 0x10000, at); return unsignedValue (v, x, 5); }
            case 0xcf: { const auto x = big (8); need (x >= 0x100000000ull, at); return unsignedValue (v, x, 9); }
            // The cast to the exact width restores the sign: 0xdf becomes -33 and passes, 0xe0
            // becomes -32 and fails. Non-negative numbers fail in all the signed forms, since an
            // unsigned form is expected for them.
            case 0xd0: { const auto x = (std::int8_t) big (1); need (x < -32, at); return signedValue (v, x, 2); }
            case 0xd1: { const auto x = (std::int16_t) big (2); need (x < -128, at); return signedValue (v, x, 3); }
            case 0xd2: { const auto x = (std::int32_t) big (4); need (x < -32768, at); return signedValue (v, x, 5); }
            case 0xd3: { const auto x = (std::int64_t) big (8); need (x < -2147483648ll, at); return signedValue (v, x, 9); }
            case 0xd9: { const auto n = big (1); need (n >= 32, at); return stringValue (v, n, 2); }
            case 0xda: { const auto n = big (2); need (n >= 0x100, at); return stringValue (v, n, 3); }
            case 0xdb: { const auto n = big (4); need (n >= 0x10000, at); return stringValue (v, n, 5); }
            // Arrays and maps have no form with a one-byte length, so the two-byte length takes
            // over directly at 16, where strings have a step at 32 and another at 256.
            case 0xdc: { const auto n = big (2); need (n >= 16, at); return arrayValue (v, n, 3, depth); }
            case 0xdd: { const auto n = big (4); need (n >= 0x10000, at); return arrayValue (v, n, 5, depth); }
            case 0xde: { const auto n = big (2); need (n >= 16, at); return mapValue (v, n, 3, depth); }
            case 0xdf: { const auto n = big (4); need (n >= 0x10000, at); return mapValue (v, n, 5, depth); }
            // Floats, binary data and extension types end here too: this reader does not support
            // them.
            default: fail ("unexpected format byte " + std::to_string (b) + " at " + std::to_string (at));
        }
        return v;
    }

    bool atEnd() const noexcept { return pos == size; }
    size_t position() const noexcept { return pos; }

private:
    const std::uint8_t* data;
    size_t size;
    size_t pos = 0;

    [[noreturn]] static void fail (const std::string& why) { throw std::runtime_error (why); }

    std::uint8_t byte()
    {
        if (pos >= size)
            fail ("truncated at " + std::to_string (pos));
        return data[pos++];
    }

    // Most significant byte first, whatever the machine's own order: 0x01 0x2c gives 300.
    std::uint64_t big (int bytes)
    {
        std::uint64_t v = 0;
        for (int k = 0; k < bytes; ++k)
            v = (v << 8) | byte();
        return v;
    }

    // A longer form is only allowed when the shorter ones cannot hold the value.
    static void need (bool longerFormNeeded, size_t at)
    {
        if (! longerFormNeeded)
            fail ("longer form than needed at " + std::to_string (at));
    }

    static Value unsignedValue (Value& v, std::uint64_t x, size_t header)
    {
        v.kind = Value::Kind::unsignedInt;
        v.u = x;
        v.headerSize = header;
        return v;
    }

    static Value signedValue (Value& v, std::int64_t x, size_t header)
    {
        v.kind = Value::Kind::signedInt;
        v.i = x;
        v.headerSize = header;
        return v;
    }

    Value stringValue (Value& v, std::uint64_t n, size_t header)
    {
        // Compared with what is left, not as pos + n, which could wrap for a large n; pos never
        // exceeds size, so the subtraction cannot.
        if (n > size - pos)
            fail ("string runs past the end at " + std::to_string (pos));
        v.kind = Value::Kind::string;
        v.s.assign (reinterpret_cast<const char*> (data + pos), (size_t) n);
        v.headerSize = header;
        pos += (size_t) n;
        return v;
    }

    Value arrayValue (Value& v, std::uint64_t n, size_t header, int depth)
    {
        if (n > size - pos) // every element takes at least one byte
            fail ("array longer than the data at " + std::to_string (pos));
        v.kind = Value::Kind::array;
        v.headerSize = header;
        // The check above has to come first: otherwise a five-byte header claiming four billion
        // elements would reserve memory for them.
        v.items.reserve ((size_t) n);
        for (std::uint64_t k = 0; k < n; ++k)
            v.items.push_back (read (depth + 1));
        return v;
    }

    Value mapValue (Value& v, std::uint64_t n, size_t header, int depth)
    {
        // An entry takes at least two bytes, one for the key and one for the value, so 5 remaining
        // bytes allow at most 2 entries.
        if (n > (size - pos) / 2)
            fail ("map longer than the data at " + std::to_string (pos));
        v.kind = Value::Kind::map;
        v.headerSize = header;
        v.entries.reserve ((size_t) n);
        for (std::uint64_t k = 0; k < n; ++k)
        {
            // Key and value are read in separate statements because the order in which function
            // arguments are evaluated is not fixed, and both reads move the same position.
            auto key = read (depth + 1);
            auto value = read (depth + 1);
            v.entries.emplace_back (std::move (key), std::move (value));
        }
        return v;
    }
};
} // namespace detail

inline Decoded decode (const std::vector<std::uint8_t>& bytes)
{
    Decoded d;
    try
    {
        detail::Reader r (bytes.data(), bytes.size());
        d.value = r.read();
        // read stops after one complete value, so leftover bytes show up only here. Empty input
        // fails earlier, as truncated at 0.
        if (! r.atEnd())
            throw std::runtime_error ("trailing bytes after the document at " + std::to_string (r.position()));
        d.ok = true;
    }
    catch (const std::exception& e)
    {
        d.error = e.what();
    }
    return d;
}
} // namespace test_msgpack
