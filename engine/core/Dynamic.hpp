#pragma once
// One dynamic value type for JSON records, save data, script values and by-name
// field access.
//
//   null, bool, int (32-bit, kept apart from float), float (double), string,
//   array (shared by reference, grows when written past its end), record (shared
//   by reference, keeps insertion order), a reference to an Object, and a bound
//   function.
//
// Copies are cheap: scalars are inline, strings, arrays, records and functions
// live in one reference-counted heap node shared by every copy. Like Object's
// counting, that counting is not atomic: a value tree belongs to one thread at a
// time (a loader thread may build one and hand it over whole).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Object.hpp"

namespace flx {

class Dynamic;

namespace detail {
// No virtual destructor: the value holding a node knows its kind, and a
// chart is tens of thousands of nodes, each a pointer smaller for it.
struct DynNode {
    mutable int refs = 1;
    bool inArena = false;  // carved from a NodeArena block, not allocated alone
    // An array's: its elements stand in its slot, right after the node, and
    // how many the slot has room for (see DynArray).
    bool inSlot = false;
    std::uint16_t slotRoom = 0;
};
struct DynString;
struct DynArray;
struct DynRecord;
struct DynFunction;
struct NodeBlock;

// While one is open on a thread, the string, array and record nodes made on
// that thread (and the elements of arrays made whole, see arrayOfMoved) come
// out of shared 64 KiB blocks, a bump of a pointer each, instead of one heap
// allocation each. A block is given back when the last node carved from it
// is freed, on whichever thread that happens, so values live as long as they
// are held, not as long as the arena. The JSON reader opens one per parse: a
// chart is tens of thousands of small nodes.
class NodeArena {
public:
    NodeArena() noexcept;
    ~NodeArena();
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;

    // Room for a node of `size` bytes from the arena open on this thread;
    // null when none is open (or the node is too large for a block).
    static void* allocate(std::size_t size) noexcept;

private:
    void retireBlock() noexcept;
    NodeArena* previous_;
    NodeBlock* block_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
    int carved_ = 0;  // nodes carved from block_ so far
};
}  // namespace detail

class Dynamic {
public:
    enum class Type : std::uint8_t { Null, Bool, Int, Float, String, Array, Record, Object, Function };

    using Function = std::function<Dynamic(const std::vector<Dynamic>&)>;
    using Entry = std::pair<std::string, Dynamic>;

    // --- construction -------------------------------------------------------
    Dynamic() noexcept : type_(Type::Null) { u_.i = 0; }
    Dynamic(std::nullptr_t) noexcept : Dynamic() {}
    Dynamic(bool b) noexcept : type_(Type::Bool) { u_.b = b; }
    // Any integer type: int32 range stays int, anything wider becomes a float.
    template <class I,
              std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>,
                               int> = 0>
    Dynamic(I v) noexcept {
        if constexpr (sizeof(I) < 4 || (std::is_signed_v<I> && sizeof(I) == 4)) {
            type_ = Type::Int;
            u_.i = static_cast<std::int32_t>(v);
        } else {
            bool fits;
            if constexpr (std::is_signed_v<I>)
                fits = v >= static_cast<I>(-2147483647 - 1) && v <= static_cast<I>(2147483647);
            else
                fits = v <= static_cast<I>(2147483647u);
            if (fits) {
                type_ = Type::Int;
                u_.i = static_cast<std::int32_t>(v);
            } else {
                type_ = Type::Float;
                u_.f = static_cast<double>(v);
            }
        }
    }
    Dynamic(double v) noexcept : type_(Type::Float) { u_.f = v; }
    Dynamic(float v) noexcept : type_(Type::Float) { u_.f = v; }
    Dynamic(const char* s);
    Dynamic(std::string_view s);
    Dynamic(const std::string& s);
    Dynamic(std::string&& s);
    Dynamic(Object* o) noexcept;
    template <class T, std::enable_if_t<std::is_base_of_v<Object, T>, int> = 0>
    Dynamic(const Ref<T>& r) noexcept : Dynamic(static_cast<Object*>(r.get())) {}
    // Explicit from a vector: a new array holding copies of the elements.
    explicit Dynamic(std::vector<Dynamic> items);

    // A new array of the values in [first, last), moved out of them (each
    // left null), its storage sized once. While a NodeArena is open, a short
    // array's elements are carved with its node, in one slot; they move to
    // the heap the first time the array changes size, is reserved or hands
    // out arrayData.
    static Dynamic arrayOfMoved(Dynamic* first, Dynamic* last);
    static Dynamic array();
    static Dynamic array(std::initializer_list<Dynamic> items);
    static Dynamic record();
    static Dynamic record(std::initializer_list<Entry> entries);
    static Dynamic function(Function f);

    // Inline: value trees are moved and dropped by the thousand while they
    // are built; only counted kinds leave the fast path.
    Dynamic(const Dynamic& o) noexcept : type_(o.type_), u_(o.u_) {
        if (isCounted()) retainNode();
    }
    Dynamic(Dynamic&& o) noexcept : type_(o.type_), u_(o.u_) {
        o.type_ = Type::Null;
        o.u_.i = 0;
    }
    Dynamic& operator=(const Dynamic& o) noexcept;
    Dynamic& operator=(Dynamic&& o) noexcept;
    ~Dynamic() {
        if (isCounted()) releaseNode();
    }

    // --- kind ---------------------------------------------------------------
    Type type() const noexcept { return type_; }
    // "null", "bool", "int", "float", "string", "array", "record", "object", "function"
    const char* typeName() const noexcept;
    bool isNull() const noexcept { return type_ == Type::Null; }
    bool isBool() const noexcept { return type_ == Type::Bool; }
    bool isInt() const noexcept { return type_ == Type::Int; }
    bool isFloat() const noexcept { return type_ == Type::Float; }
    bool isNumber() const noexcept { return type_ == Type::Int || type_ == Type::Float; }
    bool isString() const noexcept { return type_ == Type::String; }
    bool isArray() const noexcept { return type_ == Type::Array; }
    bool isRecord() const noexcept { return type_ == Type::Record; }
    bool isObject() const noexcept { return type_ == Type::Object; }
    bool isFunction() const noexcept { return type_ == Type::Function; }
    // True when this holds an object of class T (or derived).
    template <class T>
    bool is() const noexcept {
        return type_ == Type::Object && dynamic_cast<T*>(u_.o) != nullptr;
    }

    // --- conversions --------------------------------------------------------
    // bool: true for true or a number whose integer part is not 0; else false
    //       (0.5 gives false; strings, containers and null give false).
    bool asBool() const noexcept;
    // int: floats cut toward zero and wrapped to 32 bits (so 0xFFFF0000 read as
    //      a float keeps its colour bits), NaN and infinities 0; true 1, false 0;
    //      a string by its leading decimal number; anything else 0.
    std::int32_t asInt() const noexcept;
    // float: numbers as they are, true 1, false 0, a string by its leading
    //        decimal number ("12px" 12, "x" 0); anything else 0.
    double asFloat() const noexcept;
    // The text form, as traces print values: null, true, 1, 1.5, strings raw,
    // [1,a,null], { x : 1, y : 2 }, [object ClassName], <function>.
    std::string asString() const;
    std::string toString() const { return asString(); }
    // The string itself, or an empty string for anything that is not one.
    const std::string& str() const noexcept;
    Object* asObject() const noexcept { return type_ == Type::Object ? u_.o : nullptr; }
    template <class T = Object>
    Ref<T> as() const noexcept {
        return Ref<T>(type_ == Type::Object ? dynamic_cast<T*>(u_.o) : nullptr);
    }

    // Calls a function value; any other value gives null.
    Dynamic call(const std::vector<Dynamic>& args = {}) const;

    // --- arrays and records ---------------------------------------------------
    // Elements (arrays) or entries (records); 0 for anything else.
    int size() const noexcept;
    bool empty() const noexcept { return size() == 0; }

    // Array element, null when out of range or not an array.
    Dynamic at(int i) const;
    // Writes element i, growing the array with nulls when i is past its end.
    // Throws std::logic_error on a non-array, std::out_of_range for i < 0.
    void setAt(int i, Dynamic v);
    void push(Dynamic v);  // arrays only (std::logic_error otherwise)
    void insert(int i, Dynamic v);
    // Removes element i; false when out of range.
    bool removeAt(int i);
    // Removes the first element equal (==) to v; false when none.
    bool removeValue(const Dynamic& v);
    int indexOf(const Dynamic& v) const;

    // Record member, null when missing or not a record.
    Dynamic get(std::string_view key) const;
    // Adds (at the end) or replaces (in place) a member; std::logic_error on a
    // non-record.
    void set(std::string_view key, Dynamic v);
    bool has(std::string_view key) const;
    bool remove(std::string_view key);
    std::vector<std::string> keys() const;
    // Room for n elements or entries (arrays and records; others ignore it).
    void reserve(int n);
    void clear();  // arrays and records

    // An array's elements, read in place: valid while the array is held and
    // nothing changes its size or calls reserve or arrayData on it (any of
    // these may move the elements, even where a vector would not).
    using Items = std::span<const Dynamic>;

    // Iteration: for (const Dynamic& v : d.items()), for (auto& [k, v] : d.entries()).
    // Empty for other kinds.
    Items items() const& noexcept;
    const std::vector<Entry>& entries() const& noexcept;
    // On a temporary (for (auto& v : f().items())) the storage would die with
    // it: hand out a copy instead.
    std::vector<Dynamic> items() && {
        const Items v = items();
        return std::vector<Dynamic>(v.begin(), v.end());
    }
    std::vector<Entry> entries() && { return entries(); }
    // Mutable element storage of an array (null for other kinds). A parsed
    // array's elements move into it on the first call (see arrayOfMoved).
    std::vector<Dynamic>* arrayData();

    // A new container with the same elements/entries (one level); other kinds
    // return themselves.
    Dynamic shallowCopy() const;

    // Values by kind: numbers by value (1 == 1.0), strings by content, arrays,
    // records and functions by identity, objects by reference.
    bool operator==(const Dynamic& o) const noexcept;
    bool operator!=(const Dynamic& o) const noexcept { return !(*this == o); }
    // Same container/node (arrays, records, functions, strings), same object.
    bool sameRef(const Dynamic& o) const noexcept;

private:
    void releaseNode() noexcept;
    void retainNode() const noexcept;
    // Nodes and objects: the kinds a copy counts.
    bool isCounted() const noexcept { return type_ >= Type::String; }
    bool isNode() const noexcept {
        return type_ == Type::String || type_ == Type::Array || type_ == Type::Record ||
               type_ == Type::Function;
    }
    detail::DynArray* arr() const noexcept;
    detail::DynRecord* rec() const noexcept;

    Type type_;
    union {
        bool b;
        std::int32_t i;
        double f;
        detail::DynNode* n;
        Object* o;
    } u_;
};

std::ostream& operator<<(std::ostream& os, const Dynamic& v);

}  // namespace flx
