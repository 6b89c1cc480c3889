/*
 * Holds the working half of a dynamic value: plain kinds live in the value itself, while strings,
 * arrays, records and functions are a pointer to a counted node that copies share. Nodes other
 * than functions are carved from 64 KB blocks while a NodeArena is open on the thread, and come
 * from the heap otherwise. An array starts with its elements in its slot or in a vector, and moves
 * to the vector before its first change of size. Assignment and release follow one rule: the count
 * drops last, and nested containers are freed in a loop. Accessors of the wrong kind give an empty
 * result, while setAt, push, insert and set throw.
 */
#include "core/Dynamic.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <ostream>
#include <stdexcept>
#include <unordered_map>

#include "core/Registry.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A freed node's block may live on for its neighbours, so the allocator cannot notice a late use;
// poisoning the slot by hand lets AddressSanitizer report it.
#define FLX_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define FLX_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define FLX_POISON(p, n) ((void)(p), (void)(n))
#define FLX_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace flx {
namespace detail {

struct DynString final : DynNode {
    std::string s;
    explicit DynString(std::string v) : s(std::move(v)) {}
    explicit DynString(std::string_view v) : s(v) {}
};

// A parsed array's elements stand right after its node, in its arena slot
// (one carve, no heap allocation), until the array first changes size or its
// storage is reserved or handed out: then they move into a vector for good.
// Any other array holds its vector right after the node; a slot too small
// for one gives its array a vector of its own. The node is two words either
// way, as small as an array in a DOM.
struct DynArray final : DynNode {
    // inSlot says which member is live: read `placed` while it is true and `items` once it is
    // false.
    union {
        std::uint32_t placed;         // in the slot: the elements there
        std::vector<Dynamic>* items;  // otherwise
    };

    DynArray() noexcept : placed(0) {}
    Dynamic* slot() noexcept { return reinterpret_cast<Dynamic*>(this + 1); }
    // This is the same address as slot(), so a vector may be built here only after the placed
    // elements have been destroyed.
    std::vector<Dynamic>* besideNode() noexcept { return reinterpret_cast<std::vector<Dynamic>*>(this + 1); }
    Dynamic* first() noexcept { return inSlot ? slot() : items->data(); }
    std::size_t count() const noexcept { return inSlot ? placed : items->size(); }
    // The elements as a vector, moved there from the slot the first time.
    std::vector<Dynamic>& vec() {
        // Once moved, the vector never changes place again, so a pointer to it holds for as long
        // as the node does.
        if (!inSlot) return *items;
        std::vector<Dynamic> moved;
        moved.reserve(placed);  // the only step that may throw: nothing moved yet
        for (std::uint32_t i = 0; i < placed; ++i) moved.push_back(std::move(slot()[i]));
        for (std::uint32_t i = 0; i < placed; ++i) slot()[i].~Dynamic();
        std::vector<Dynamic>* to;
        // The slot is reused when it is large enough. With 16-byte values and a 24-byte vector, a
        // slot for one element (16) sends the vector to the heap, and a slot for two (32) takes
        // it.
        if (slotRoom * sizeof(Dynamic) >= sizeof(std::vector<Dynamic>)) {
            to = new (besideNode()) std::vector<Dynamic>(std::move(moved));
        } else {
            try {
                to = new std::vector<Dynamic>(std::move(moved));
            } catch (...) {
                // Back where they stood: the array stays as it was.
                for (std::uint32_t i = 0; i < placed; ++i) new (slot() + i) Dynamic(std::move(moved[i]));
                throw;
            }
        }
        inSlot = false;
        items = to;
        return *items;
    }
    // Its elements and vector gone; the node's own memory is the caller's.
    void destroy() noexcept {
        // Three homes need three endings: placed elements are destroyed one by one, a vector
        // beside the node is only destructed because its memory belongs to the node, and a vector
        // of its own is deleted.
        if (inSlot) {
            for (std::uint32_t i = 0; i < placed; ++i) slot()[i].~Dynamic();
        } else if (items == besideNode()) {
            items->~vector();
        } else {
            delete items;
        }
    }
    // The bytes of a node and its slot or vector beside it.
    static constexpr std::size_t bytes(std::size_t room) noexcept {
        // A room of 0 stands for a node with a vector beside it. With 16-byte values, a room of 3
        // gives 16 + 48 = 64 bytes.
        return sizeof(DynArray) + (room ? room * sizeof(Dynamic) : sizeof(std::vector<Dynamic>));
    }
};
static_assert(sizeof(DynArray) == 16 && sizeof(DynArray) % alignof(Dynamic) == 0,
              "elements follow the node in its slot");

// Small records are searched linearly; past this size a hash index keeps
// lookups fast (chart sections, save data with many keys).
constexpr std::size_t kRecordIndexThreshold = 12;

// Entries stay in the order they were added, and the index only maps a key to its position there.
// Any step that shifts positions must therefore rebuild or drop the index.
struct DynRecord final : DynNode {
    std::vector<Dynamic::Entry> entries;
    mutable std::unique_ptr<NameIndex> index;  // built once entries are many

    // Gives the position of the key, or -1. A lookup in a large record may build the index, so
    // even reads such as get() and has() can write to the node.
    int find(std::string_view key) const {
        if (entries.size() < kRecordIndexThreshold) {
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (entries[i].first == key) return static_cast<int>(i);
            return -1;
        }
        // The index is built by the first lookup that finds 12 or more entries. The size test
        // catches entries that were put in without going through add().
        if (!index || index->size() != entries.size()) rebuildIndex();
        auto it = index->find(key);
        return it == index->end() ? -1 : it->second;
    }
    void rebuildIndex() const {
        // A record that has shrunk below the threshold gives its index up and goes back to the
        // linear search.
        if (entries.size() < kRecordIndexThreshold) {
            index.reset();
            return;
        }
        if (!index) index = std::make_unique<NameIndex>();
        index->clear();
        index->reserve(entries.size() * 2);
        for (std::size_t i = 0; i < entries.size(); ++i)
            index->emplace(entries[i].first, static_cast<int>(i));
    }
    // The caller must have checked that the key is new. An index that exists is extended with the
    // last position; none is created here.
    void add(std::string key, Dynamic v) {
        entries.emplace_back(std::move(key), std::move(v));
        if (index) index->emplace(entries.back().first, static_cast<int>(entries.size() - 1));
    }
};

struct DynFunction final : DynNode {
    Dynamic::Function fn;
    explicit DynFunction(Dynamic::Function f) : fn(std::move(f)) {}
};

// --- the node arena -----------------------------------------------------------

// A block is aligned to its size, so a node finds its block's header by
// masking its own address. `live` counts the nodes in the block still in use,
// plus kOpenBias while an arena still carves from it (so that nodes freed
// during the parse cannot bring it to zero early). Parts of one parse may
// come to be held by different trees, and so by different threads: this one
// count is atomic.
constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::size_t kNodeAlign = 8;
constexpr int kOpenBias = 1 << 30;
// Longer arrays keep their elements on the heap: a slot this size wastes at
// most an eighth of a block when it does not fit in what is left of one.
constexpr std::size_t kMaxPlacedItems = kBlockSize / 8 / sizeof(Dynamic);
static_assert(kMaxPlacedItems <= UINT16_MAX, "a slot's room fits its node");

struct NodeBlock {
    std::atomic<int> live{kOpenBias};
};
constexpr std::size_t kBlockHeader = (sizeof(NodeBlock) + kNodeAlign - 1) & ~(kNodeAlign - 1);
// A block holds at most 8192 nodes of 8 bytes, far below the bias, so frees during the parse can
// never use the bias up.
static_assert(kBlockSize / kNodeAlign < kOpenBias);

namespace {
// Each thread has its own open arena, so carving needs no lock and a parse on one thread leaves
// allocations on the others alone.
thread_local NodeArena* tOpenArena = nullptr;

// fetch_sub returns the old count, so equality with `count` means this call brought it to zero,
// and exactly one caller frees the block. The acquire-release order makes other threads' last
// writes to their nodes happen before that free.
void dropFromBlock(NodeBlock* b, int count) noexcept {
    if (b->live.fetch_sub(count, std::memory_order_acq_rel) == count) {
        // The whole block must be readable again before it goes back to the allocator.
        FLX_UNPOISON(b, kBlockSize);
        b->~NodeBlock();
        std::free(b);
    }
}

NodeBlock* blockOf(const void* node) noexcept {
    // Works only for addresses inside an arena block; the inArena flag has to be checked before
    // calling it on a node.
    return reinterpret_cast<NodeBlock*>(reinterpret_cast<std::uintptr_t>(node) & ~(kBlockSize - 1));
}

// A new string or record node, from the open arena when there is one.
template <class T, class... A>
T* newNode(A&&... args) {
    static_assert(alignof(T) <= kNodeAlign);
    void* slot = NodeArena::allocate(sizeof(T));
    if (!slot) return new T(std::forward<A>(args)...);
    T* node;
    try {
        node = new (slot) T(std::forward<A>(args)...);
    } catch (...) {
        FLX_POISON(slot, sizeof(T));
        // The slot was already counted as carved and cannot be carved again, so its share of the
        // block is given back here. Without this the block's count would never reach zero.
        dropFromBlock(blockOf(slot), 1);
        throw;
    }
    // The flag records which allocator the memory came from, and dropNode() relies on it.
    node->inArena = true;
    return node;
}

// A new empty array node with its vector beside it, from the open arena when
// there is one.
DynArray* newArray() {
    constexpr std::size_t size = DynArray::bytes(0);
    void* memory = NodeArena::allocate(size);
    const bool inArena = memory != nullptr;
    // Raw memory is taken because the vector stands behind the node, past the end of DynArray;
    // dropNode() gives it back with the matching raw delete.
    if (!inArena) memory = ::operator new(size);
    auto* a = new (memory) DynArray;
    a->inArena = inArena;
    a->items = new (a->besideNode()) std::vector<Dynamic>;
    return a;
}

template <class T>
void dropNode(T* n, std::size_t size) noexcept {
    // The flag is part of the node, so it is read before the destructor ends the node's life.
    const bool inArena = n->inArena;
    n->~T();
    if (!inArena) {
        ::operator delete(static_cast<void*>(n));
        return;
    }
    FLX_POISON(n, size);
    dropFromBlock(blockOf(n), 1);
}

void freeNode(DynNode* n, Dynamic::Type t) noexcept {
    switch (t) {
        case Dynamic::Type::String:
            dropNode(static_cast<DynString*>(n), sizeof(DynString));
            return;
        case Dynamic::Type::Array: {
            auto* a = static_cast<DynArray*>(n);
            // DynArray's own destructor knows nothing of the elements or the vector, so they go
            // first. slotRoom still gives the slot's full size, even when the elements have since
            // moved to a vector.
            a->destroy();
            dropNode(a, DynArray::bytes(a->slotRoom));
            return;
        }
        case Dynamic::Type::Record:
            dropNode(static_cast<DynRecord*>(n), sizeof(DynRecord));
            return;
        default:
            dropNode(static_cast<DynFunction*>(n), sizeof(DynFunction));
            return;
    }
}
}  // namespace

// Arenas nest: the new one takes over the thread's allocations and the destructor puts the
// previous one back, so they must close in reverse order on the thread that opened them.
NodeArena::NodeArena() noexcept : previous_(tOpenArena) {
    tOpenArena = this;
}

NodeArena::~NodeArena() {
    retireBlock();
    tOpenArena = previous_;
}

void NodeArena::retireBlock() noexcept {
    if (!block_) return;
    // Hand the block over to its nodes: from here its count is theirs alone.
    NodeBlock* b = block_;
    block_ = nullptr;
    next_ = end_ = nullptr;
    const int carved = carved_;
    carved_ = 0;
    // Swaps the bias for the number of nodes carved. With 100 carved and 30 already freed, the
    // count is bias - 30, and taking off bias - 100 leaves 70. If all 100 were freed it reaches
    // zero and the block goes at once.
    dropFromBlock(b, kOpenBias - carved);
}

// Gives a slot in the open arena, or null when no arena is open, the size exceeds a block or
// memory runs out; callers then use the heap. Each slot handed out counts as one node and must be
// given back once through dropFromBlock().
void* NodeArena::allocate(std::size_t size) noexcept {
    NodeArena* a = tOpenArena;
    if (!a) return nullptr;
    // Rounds up to the node alignment, for example 21 to 24, so that the next slot starts aligned.
    size = (size + kNodeAlign - 1) & ~(kNodeAlign - 1);
    if (size > kBlockSize - kBlockHeader) return nullptr;
    // A fresh arena has both pointers null, so this also makes its first block. What is left of
    // the old block is abandoned.
    if (static_cast<std::size_t>(a->end_ - a->next_) < size) {
        a->retireBlock();
        void* memory = std::aligned_alloc(kBlockSize, kBlockSize);
        if (!memory) return nullptr;
        a->block_ = new (memory) NodeBlock;
        a->next_ = static_cast<char*>(memory) + kBlockHeader;
        a->end_ = static_cast<char*>(memory) + kBlockSize;
        FLX_POISON(a->next_, static_cast<std::size_t>(a->end_ - a->next_));
    }
    char* slot = a->next_;
    a->next_ += size;
    ++a->carved_;
    FLX_UNPOISON(slot, size);
    return slot;
}

}  // namespace detail

namespace {
const std::string kEmptyString;
const std::vector<Dynamic::Entry> kNoEntries;

// The leading decimal number of a text ("12px" 12, " -1.5e2x" -150), else 0.
double leadingNumber(const std::string& s) {
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    // Hexadecimal text goes through the integer parser: "0x1F" gives 31, and reading stops at the
    // first character that is no hex digit.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return static_cast<double>(std::strtoll(p, nullptr, 16));
    char* end = nullptr;
    double v = std::strtod(p, &end);
    if (end == p) return 0;
    // strtod also reads "inf"/"nan": not decimal numbers.
    if (!std::isfinite(v) && !(p[0] == '-' || p[0] == '+' || (p[0] >= '0' && p[0] <= '9'))) return 0;
    return v;
}

// Drops the fraction and keeps the low 32 bits, as two's complement integers do. NaN and the
// infinities give 0.
std::int32_t wrapToInt32(double f) {
    if (!std::isfinite(f)) return 0;
    f = std::trunc(f);
    if (f >= -2147483648.0 && f <= 2147483647.0) return static_cast<std::int32_t>(f);
    // The cast from a double outside the target's range is undefined in C++, so the value is first
    // brought into 0..2^32-1. 3000000000 becomes -1294967296, and -3000000000 becomes 1294967296.
    double m = std::fmod(f, 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(m));
}

void appendNumber(std::string& out, double f) {
    if (std::isnan(f)) {
        out += "NaN";
        return;
    }
    if (std::isinf(f)) {
        out += f > 0 ? "Infinity" : "-Infinity";
        return;
    }
    char buf[400];
    // Whole numbers below 1e21 are written out in full, so 5.0 gives "5" and 1e20 gives all its
    // digits. Other values take the shortest text that reads back the same, such as "0.1".
    auto r = std::trunc(f) == f && std::fabs(f) < 1e21
                 ? std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed)
                 : std::to_chars(buf, buf + sizeof buf, f);
    out.append(buf, r.ptr);
}

// Strings are written without quotes or escapes, so the result is for reading, not for parsing
// back.
void appendText(std::string& out, const Dynamic& v, int depth) {
    switch (v.type()) {
        case Dynamic::Type::Null:
            out += "null";
            break;
        case Dynamic::Type::Bool:
            out += v.asBool() ? "true" : "false";
            break;
        case Dynamic::Type::Int:
            out += std::to_string(v.asInt());
            break;
        case Dynamic::Type::Float:
            appendNumber(out, v.asFloat());
            break;
        case Dynamic::Type::String:
            out += v.str();
            break;
        case Dynamic::Type::Array: {
            // An array or record can contain itself. The depth limit ends such a cycle and also
            // bounds the recursion.
            if (depth > 64) {
                out += "[...]";
                break;
            }
            out += '[';
            bool first = true;
            for (const auto& e : v.items()) {
                if (!first) out += ',';
                first = false;
                appendText(out, e, depth + 1);
            }
            out += ']';
            break;
        }
        case Dynamic::Type::Record: {
            if (depth > 64) {
                out += "{...}";
                break;
            }
            if (v.entries().empty()) {
                out += "{}";
                break;
            }
            out += "{ ";
            bool first = true;
            for (const auto& [k, e] : v.entries()) {
                if (!first) out += ", ";
                first = false;
                out += k;
                out += " : ";
                appendText(out, e, depth + 1);
            }
            out += " }";
            break;
        }
        case Dynamic::Type::Object: {
            Object* o = v.asObject();
            if (!o) {
                out += "null";
                break;
            }
            const ClassInfo* ci = Registry::classOf(o);
            out += "[object";
            if (ci) {
                out += ' ';
                out += ci->name;
            }
            out += ']';
            break;
        }
        case Dynamic::Type::Function:
            out += "<function>";
            break;
    }
}
}  // namespace

Dynamic::Dynamic(const char* s) : Dynamic(std::string(s ? s : "")) {}
Dynamic::Dynamic(std::string_view s) : type_(Type::String) {
    u_.n = detail::newNode<detail::DynString>(s);
}
Dynamic::Dynamic(const std::string& s) : type_(Type::String) {
    u_.n = detail::newNode<detail::DynString>(s);
}
Dynamic::Dynamic(std::string&& s) : type_(Type::String) {
    u_.n = detail::newNode<detail::DynString>(std::move(s));
}

// Takes a reference of its own on the object. A null pointer becomes the Null kind, so there is
// nothing to retain or release.
Dynamic::Dynamic(Object* o) noexcept {
    if (o) {
        type_ = Type::Object;
        u_.o = o;
        o->retain();
    } else {
        type_ = Type::Null;
        u_.i = 0;
    }
}

Dynamic::Dynamic(std::vector<Dynamic> items) : type_(Type::Array) {
    auto* a = detail::newArray();
    *a->items = std::move(items);
    u_.n = a;
}

// Builds an array from values that are moved out of [first, last); the range itself stays the
// caller's to destroy. The elements are placed in the arena slot when one is open and the count
// fits. An empty range, a long one or a closed arena gives a vector.
Dynamic Dynamic::arrayOfMoved(Dynamic* first, Dynamic* last) {
    Dynamic d;
    d.type_ = Type::Array;
    const auto n = static_cast<std::size_t>(last - first);
    if (n > 0 && n <= detail::kMaxPlacedItems) {
        if (void* slot = detail::NodeArena::allocate(detail::DynArray::bytes(n))) {
            auto* a = new (slot) detail::DynArray;
            a->inArena = true;
            a->inSlot = true;
            Dynamic* to = a->slot();
            for (Dynamic* p = first; p != last; ++p) new (to++) Dynamic(std::move(*p));
            a->placed = static_cast<std::uint32_t>(n);
            // The room is kept apart from `placed`, which can fall to 0 in clear(), because
            // freeing the node needs the slot's original size.
            a->slotRoom = static_cast<std::uint16_t>(n);
            d.u_.n = a;
            return d;
        }
    }
    auto* a = detail::newArray();
    d.u_.n = a;
    a->items->reserve(n);
    for (Dynamic* p = first; p != last; ++p) a->items->push_back(std::move(*p));
    return d;
}

Dynamic Dynamic::array() {
    return Dynamic(std::vector<Dynamic>{});
}
Dynamic Dynamic::array(std::initializer_list<Dynamic> items) {
    return Dynamic(std::vector<Dynamic>(items));
}

Dynamic Dynamic::record() {
    Dynamic d;
    d.type_ = Type::Record;
    d.u_.n = detail::newNode<detail::DynRecord>();
    return d;
}

Dynamic Dynamic::record(std::initializer_list<Entry> entries) {
    Dynamic d = record();
    // Going through set() means a repeated key keeps its first position and takes the last value.
    for (const auto& [k, v] : entries) d.set(k, v);
    return d;
}

Dynamic Dynamic::function(Function f) {
    Dynamic d;
    // An empty function becomes Null, so a value of Function kind can be called without a further
    // test.
    if (!f) return d;
    d.type_ = Type::Function;
    d.u_.n = new detail::DynFunction(std::move(f));
    return d;
}

static_assert(Dynamic::Type::String < Dynamic::Type::Array && Dynamic::Type::Array < Dynamic::Type::Record &&
                  Dynamic::Type::Record < Dynamic::Type::Object &&
                  Dynamic::Type::Object < Dynamic::Type::Function &&
                  Dynamic::Type::Float < Dynamic::Type::String,
              "isCounted() takes every kind from String on to be counted");

void Dynamic::retainNode() const noexcept {
    if (isNode())
        ++u_.n->refs;
    else if (type_ == Type::Object)
        u_.o->retain();
}

Dynamic& Dynamic::operator=(const Dynamic& o) noexcept {
    if (this != &o) {
        // The copy takes its reference before the old value is released, which matters when the
        // old value is the container that holds `o`.
        Dynamic copy(o);
        *this = std::move(copy);
    }
    return *this;
}

Dynamic& Dynamic::operator=(Dynamic&& o) noexcept {
    if (this != &o) {
        // Release after taking the new value: the old one may own `o`.
        Type oldType = type_;
        auto oldU = u_;
        type_ = o.type_;
        u_ = o.u_;
        o.type_ = Type::Null;
        o.u_.i = 0;
        // `old` adopts the former value without touching its count, and its destructor releases it
        // at the end of this block, when this value and `o` are both in their final state.
        Dynamic old;
        old.type_ = oldType;
        old.u_ = oldU;
    }
    return *this;
}

void Dynamic::releaseNode() noexcept {
    if (isNode()) {
        if (--u_.n->refs == 0) {
            // Deeply nested containers would recurse once per level in their
            // destructors; take the children out first and free them in a loop.
            if (type_ == Type::Array || type_ == Type::Record) {
                std::vector<Dynamic> pending;
                // Moves nested arrays and records out, leaving Null behind, so the node's own
                // destructor finds nothing deep. Strings, objects and functions stay and are
                // released with the node.
                auto drain = [&pending](detail::DynNode* n, Type t) {
                    if (t == Type::Array) {
                        auto* a = static_cast<detail::DynArray*>(n);
                        Dynamic* items = a->first();
                        for (std::size_t i = 0, count = a->count(); i < count; ++i)
                            if (items[i].type_ == Type::Array || items[i].type_ == Type::Record)
                                pending.push_back(std::move(items[i]));
                    } else {
                        auto* r = static_cast<detail::DynRecord*>(n);
                        for (auto& en : r->entries)
                            if (en.second.type_ == Type::Array || en.second.type_ == Type::Record)
                                pending.push_back(std::move(en.second));
                    }
                };
                drain(u_.n, type_);
                detail::freeNode(u_.n, type_);
                while (!pending.empty()) {
                    Dynamic d = std::move(pending.back());
                    pending.pop_back();
                    // A count of 1 means `d` is the last holder, so its children may be taken. A
                    // node still shared elsewhere must keep them and only loses one reference.
                    if (d.u_.n->refs == 1) {
                        drain(d.u_.n, d.type_);
                    }
                    // d's destructor frees its (now shallow) node.
                }
            } else {
                detail::freeNode(u_.n, type_);
            }
        }
    } else if (type_ == Type::Object) {
        u_.o->release();
    }
    // Leaves a plain Null, so a later release of this value has no effect.
    type_ = Type::Null;
    u_.i = 0;
}

const char* Dynamic::typeName() const noexcept {
    switch (type_) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return "bool";
        case Type::Int:
            return "int";
        case Type::Float:
            return "float";
        case Type::String:
            return "string";
        case Type::Array:
            return "array";
        case Type::Record:
            return "record";
        case Type::Object:
            return "object";
        case Type::Function:
            return "function";
    }
    return "null";
}

// Numbers are cut to whole ones first: 0.5 is false and -1.5 is true. NaN, the infinities and the
// kinds not listed are false, so the string "true" is false as well.
bool Dynamic::asBool() const noexcept {
    switch (type_) {
        case Type::Bool:
            return u_.b;
        case Type::Int:
            return u_.i != 0;
        case Type::Float:
            return std::isfinite(u_.f) && std::trunc(u_.f) != 0;
        default:
            return false;
    }
}

std::int32_t Dynamic::asInt() const noexcept {
    switch (type_) {
        case Type::Bool:
            return u_.b ? 1 : 0;
        case Type::Int:
            return u_.i;
        case Type::Float:
            return wrapToInt32(u_.f);
        case Type::String:
            return wrapToInt32(leadingNumber(str()));
        default:
            return 0;
    }
}

double Dynamic::asFloat() const noexcept {
    switch (type_) {
        case Type::Bool:
            return u_.b ? 1 : 0;
        case Type::Int:
            return u_.i;
        case Type::Float:
            return u_.f;
        case Type::String:
            return leadingNumber(str());
        default:
            return 0;
    }
}

std::string Dynamic::asString() const {
    if (type_ == Type::String) return str();
    std::string out;
    appendText(out, *this, 0);
    return out;
}

// The reference points into the node and lasts only as long as the node does. Other kinds give one
// shared empty string.
const std::string& Dynamic::str() const noexcept {
    return type_ == Type::String ? static_cast<detail::DynString*>(u_.n)->s : kEmptyString;
}

Dynamic Dynamic::call(const std::vector<Dynamic>& args) const {
    if (type_ != Type::Function) return Dynamic();
    // Hold the function while it runs: it may drop the last other copy of itself.
    Dynamic keep(*this);
    return static_cast<detail::DynFunction*>(keep.u_.n)->fn(args);
}

detail::DynArray* Dynamic::arr() const noexcept {
    return type_ == Type::Array ? static_cast<detail::DynArray*>(u_.n) : nullptr;
}
detail::DynRecord* Dynamic::rec() const noexcept {
    return type_ == Type::Record ? static_cast<detail::DynRecord*>(u_.n) : nullptr;
}

int Dynamic::size() const noexcept {
    if (auto* a = arr()) return static_cast<int>(a->count());
    if (auto* r = rec()) return static_cast<int>(r->entries.size());
    return 0;
}

// Containers come back as another reference to the same node, so changes made through the result
// show in this array too.
Dynamic Dynamic::at(int i) const {
    auto* a = arr();
    if (!a || i < 0 || i >= static_cast<int>(a->count())) return Dynamic();
    return a->first()[i];
}

void Dynamic::setAt(int i, Dynamic v) {
    auto* a = arr();
    if (!a) throw std::logic_error(std::string("setAt on a ") + typeName());
    if (i < 0) throw std::out_of_range("negative array index");
    auto idx = static_cast<std::size_t>(i);
    // Writing past the end grows the array: index 5 on a length of 2 gives length 6, with default
    // values at 2 to 4. A write within range leaves placed elements in their slot.
    if (idx >= a->count()) a->vec().resize(idx + 1);
    a->first()[idx] = std::move(v);
}

// `v` is taken by value, so it has its own hold before the storage moves, even when it was copied
// from this same array.
void Dynamic::push(Dynamic v) {
    auto* a = arr();
    if (!a) throw std::logic_error(std::string("push on a ") + typeName());
    a->vec().push_back(std::move(v));
}

void Dynamic::insert(int i, Dynamic v) {
    auto* a = arr();
    if (!a) throw std::logic_error(std::string("insert on a ") + typeName());
    auto& items = a->vec();
    int n = static_cast<int>(items.size());
    // A negative index counts from the end. With 3 elements, -1 inserts at 2, before the last, -5
    // inserts at 0, and 9 is cut to 3, which appends.
    if (i < 0) i = std::max(0, n + i);
    if (i > n) i = n;
    items.insert(items.begin() + i, std::move(v));
}

bool Dynamic::removeAt(int i) {
    auto* a = arr();
    // The range is checked before vec(), so a failed removal does not move the elements out of
    // their slot.
    if (!a || i < 0 || i >= static_cast<int>(a->count())) return false;
    auto& items = a->vec();
    items.erase(items.begin() + i);
    return true;
}

// Compares with ==, so an int 1 finds a float 1.0, while nested arrays and records are found only
// by identity.
int Dynamic::indexOf(const Dynamic& v) const {
    auto* a = arr();
    if (!a) return -1;
    const Dynamic* items = a->first();
    for (std::size_t i = 0, n = a->count(); i < n; ++i)
        if (items[i] == v) return static_cast<int>(i);
    return -1;
}

bool Dynamic::removeValue(const Dynamic& v) {
    // indexOf() gives -1 when nothing matches, which removeAt() refuses, so the result is false.
    // Only the first match is removed.
    return removeAt(indexOf(v));
}

// A missing key and a key holding Null look the same here; has() tells them apart.
Dynamic Dynamic::get(std::string_view key) const {
    auto* r = rec();
    if (!r) return Dynamic();
    int i = r->find(key);
    return i < 0 ? Dynamic() : r->entries[static_cast<std::size_t>(i)].second;
}

void Dynamic::set(std::string_view key, Dynamic v) {
    auto* r = rec();
    if (!r) throw std::logic_error(std::string("set on a ") + typeName());
    int i = r->find(key);
    if (i >= 0)
        r->entries[static_cast<std::size_t>(i)].second = std::move(v);
    else
        r->add(std::string(key), std::move(v));
}

bool Dynamic::has(std::string_view key) const {
    auto* r = rec();
    return r && r->find(key) >= 0;
}

bool Dynamic::remove(std::string_view key) {
    auto* r = rec();
    if (!r) return false;
    int i = r->find(key);
    if (i < 0) return false;
    r->entries.erase(r->entries.begin() + i);
    // The erase shifts each later entry down by one. A stale index could go unnoticed by find(),
    // because one removal followed by one addition restores the size it compares.
    if (r->index) r->rebuildIndex();
    return true;
}

std::vector<std::string> Dynamic::keys() const {
    std::vector<std::string> out;
    if (auto* r = rec()) {
        out.reserve(r->entries.size());
        for (const auto& e : r->entries) out.push_back(e.first);
    }
    return out;
}

void Dynamic::reserve(int n) {
    if (n <= 0) return;
    // Reserving moves a placed array into its vector even when the room asked for is smaller than
    // its slot.
    if (auto* a = arr()) a->vec().reserve(static_cast<std::size_t>(n));
    if (auto* r = rec()) r->entries.reserve(static_cast<std::size_t>(n));
}

void Dynamic::clear() {
    if (auto* a = arr()) {
        // Counted as empty before the elements go: their ends may look back.
        if (a->inSlot) {
            const std::uint32_t placed = a->placed;
            // The array stays in its slot with no elements, and a later push() moves it to a
            // vector.
            a->placed = 0;
            for (std::uint32_t i = 0; i < placed; ++i) a->slot()[i].~Dynamic();
        } else {
            a->items->clear();
        }
    }
    if (auto* r = rec()) {
        r->entries.clear();
        r->index.reset();
    }
}

// The range points straight at the elements. It holds until the array changes size, is reserved,
// or hands out its vector through arrayData().
Dynamic::Items Dynamic::items() const& noexcept {
    auto* a = arr();
    if (!a) return {};
    const Dynamic* first = a->first();
    return {first, first + a->count()};
}

const std::vector<Dynamic::Entry>& Dynamic::entries() const& noexcept {
    auto* r = rec();
    return r ? r->entries : kNoEntries;
}

// The vector is the array's real storage, so changes through the pointer are seen by every value
// sharing the node. Null when this is not an array.
std::vector<Dynamic>* Dynamic::arrayData() {
    auto* a = arr();
    return a ? &a->vec() : nullptr;
}

// Makes a new array or record whose elements still share their nodes with the original: adding to
// the copy leaves the original alone, but changing a nested array shows in both. Other kinds
// return a further reference to the same value.
Dynamic Dynamic::shallowCopy() const {
    if (auto* a = arr()) return Dynamic(std::vector<Dynamic>(a->first(), a->first() + a->count()));
    if (auto* r = rec()) {
        Dynamic d = record();
        auto* nr = d.rec();
        nr->entries = r->entries;
        nr->rebuildIndex();
        return d;
    }
    return *this;
}

bool Dynamic::operator==(const Dynamic& o) const noexcept {
    if (isNumber() && o.isNumber()) {
        if (type_ == Type::Int && o.type_ == Type::Int) return u_.i == o.u_.i;
        // An int meets a float as a double, so 1 equals 1.0, and NaN equals nothing, itself
        // included.
        return asFloat() == o.asFloat();
    }
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::Null:
            return true;
        case Type::Bool:
            return u_.b == o.u_.b;
        case Type::String:
            return str() == o.str();
        case Type::Object:
            return u_.o == o.u_.o;
        default:
            // Arrays, records and functions are equal only when they share a node, so two separate
            // empty arrays differ.
            return u_.n == o.u_.n;
    }
}

// Tells whether both values share one node or object. Two strings with equal text in separate
// nodes give false, and so do two equal numbers, which have nothing to share.
bool Dynamic::sameRef(const Dynamic& o) const noexcept {
    if (type_ != o.type_) return false;
    if (isNode()) return u_.n == o.u_.n;
    if (type_ == Type::Object) return u_.o == o.u_.o;
    return false;
}

std::ostream& operator<<(std::ostream& os, const Dynamic& v) {
    return os << v.asString();
}

}  // namespace flx
