/*
 * Looks up classes, fields, methods and statics by name, and reads or writes values along dotted
 * paths. Class tables enter through add into one shared store, and lookups first make sure the
 * core tables are in. A path is split at its dots, then walked one name at a time with a cursor
 * that stands either on a plain value or on a struct inside its owner; read or write then finishes
 * at the last name. The store has no lock, and a mere class lookup may write its cache, so calls
 * must not overlap between threads.
 */
#include "core/Registry.hpp"

#include <cstdio>
#include <cstdlib>

namespace flx {

void registerCoreClasses();  // CoreRegistry.cpp

namespace {

struct Store {
    // Held by pointer so that a ClassInfo keeps its address while the vector grows; byType,
    // byDynamicType and callers keep raw pointers to it. byName holds positions in this vector, so
    // entries must not be removed or reordered.
    std::vector<std::unique_ptr<ClassInfo>> classes;
    NameIndex byName;
    std::unordered_map<std::type_index, const ClassInfo*> byType;
    // Most derived registered class per dynamic type, found once by dynamic_cast.
    std::unordered_map<std::type_index, const ClassInfo*> byDynamicType;
};

Store& store() {
    // Built on first use, so a table can be added during static initialisation whatever the order
    // of the source files.
    static Store s;
    return s;
}

// Engine tables live in a static library: referencing them from here keeps
// them linked wherever the registry is used.
void ensureCoreClasses() {
    // The static makes registration run once. registerCoreClasses may call add, but not find,
    // findByType, classOf or all: they come back here, and re-entering a static's initialiser is
    // undefined.
    static const bool done = (registerCoreClasses(), true);
    (void)done;
}

bool parseIndex(std::string_view s, int& out) {
    // Nine digits at most keeps the sum within an int: 999999999 fits, while ten digits might not.
    // Signs and blanks are refused too, and out is left alone on failure.
    if (s.empty() || s.size() > 9) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

// Gives at least one part, so callers may use parts[0] and parts.back() unchecked: "a.b" gives "a"
// and "b", "" gives one empty part, and "a." ends with an empty one. The parts are views into path
// and must not outlive its text.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = path.find('.', start);
        if (dot == std::string_view::npos) {
            parts.push_back(path.substr(start));
            break;
        }
        parts.push_back(path.substr(start, dot - start));
        start = dot + 1;
    }
    return parts;
}

// Where a path walk stands: a plain value, or a registered struct inside an
// owner (so writes reach the owner's own copy).
struct Cursor {
    Dynamic value;
    // When set, the cursor stands on a struct described by placeInfo, and value stays unused. Test
    // place before value, since value is null here too.
    void* place = nullptr;
    const ClassInfo* placeInfo = nullptr;
    Dynamic owner;  // keeps the struct's owner alive while we stand in it
};

Cursor fromField(const FieldInfo& f, void* self, const Dynamic& owner) {
    Cursor c;
    // A field whose type has a table of its own is entered by address, so a later write changes
    // the owner's struct. Anything else is fetched through get.
    if (f.address && f.valueInfo && f.valueInfo()) {
        c.place = f.address(self);
        c.placeInfo = f.valueInfo();
        c.owner = owner;
    } else {
        c.value = f.get(self);
    }
    return c;
}

Dynamic boundMethod(Object* o, const MethodInfo* m) {
    // The closure holds a reference, so the object outlives the bound function even if the caller
    // drops every other one.
    Ref<Object> keep(o);
    return Dynamic::function(
        [keep, m](const std::vector<Dynamic>& args) { return m->call(keep.get(), args); });
}

Cursor step(const Cursor& at, std::string_view name) {
    if (at.place) {
        const FieldInfo* f = at.placeInfo->field(name);
        if (!f) return {};
        // Passes the same owner on, so structs nested in structs still keep the outermost object
        // alive.
        return fromField(*f, at.place, at.owner);
    }
    const Dynamic& v = at.value;
    Cursor next;
    switch (v.type()) {
        case Dynamic::Type::Object: {
            Object* o = v.asObject();
            if (const ClassInfo* ci = Registry::classOf(o)) {
                // A registered field hides a method of the same name, and both hide the container
                // names below.
                if (const FieldInfo* f = ci->field(name)) return fromField(*f, o, v);
                if (const MethodInfo* m = ci->method(name)) {
                    next.value = boundMethod(o, m);
                    return next;
                }
            }
            // Every container answers its length and members, whatever its
            // member type (typed groups have no table of their own).
            if (auto* ix = dynamic_cast<Indexable*>(o)) {
                int index;
                if (name == "length") {
                    next.value = Dynamic(ix->indexableLength());
                } else if (name == "members") {
                    // Builds a new array at each call, so adding to the result doesn't change the
                    // container.
                    next.value = Dynamic::array();
                    for (int i = 0; i < ix->indexableLength(); ++i)
                        next.value.push(Dynamic(ix->indexableAt(i)));
                } else if (parseIndex(name, index) && index < ix->indexableLength()) {
                    next.value = Dynamic(ix->indexableAt(index));
                }
            }
            return next;
        }
        case Dynamic::Type::Record:
            next.value = v.get(name);
            return next;
        case Dynamic::Type::Array: {
            int index;
            if (name == "length")
                next.value = Dynamic(v.size());
            else if (parseIndex(name, index))
                next.value = v.at(index);
            return next;
        }
        default:
            return next;
    }
}

Dynamic read(const Cursor& c) {
    // A struct leaves the registry as a record of its fields; writing to that record doesn't reach
    // the struct.
    if (c.place) return detail::valueToRecord(c.placeInfo, c.place);
    return c.value;
}

void write(const Cursor& at, std::string_view name, const Dynamic& value) {
    if (at.place) {
        const FieldInfo* f = at.placeInfo->field(name);
        // Unlike a read, where an unknown name gives an empty value, writing an unknown or
        // read-only field throws.
        if (!f || !f->set) throw FieldError(name);
        f->set(at.place, value);
        return;
    }
    const Dynamic& v = at.value;
    switch (v.type()) {
        case Dynamic::Type::Null:
            return;  // writing into an absent object does nothing
        case Dynamic::Type::Object: {
            Object* o = v.asObject();
            const ClassInfo* ci = Registry::classOf(o);
            const FieldInfo* f = ci ? ci->field(name) : nullptr;
            if (!f || !f->set) throw FieldError(name);
            f->set(o, value);
            return;
        }
        case Dynamic::Type::Record:
            const_cast<Dynamic&>(v).set(name, value);
            return;
        case Dynamic::Type::Array: {
            int index;
            if (!parseIndex(name, index)) throw FieldError(name);
            const_cast<Dynamic&>(v).setAt(index, value);
            return;
        }
        default:
            throw FieldError(name);
    }
}

Cursor walk(Cursor c, const std::vector<std::string_view>& parts, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        // Stops at the first absent value, so the rest of the path reads as null. With "a.b.c" and
        // a null b, c is never looked up.
        if (!c.place && c.value.isNull()) break;
        c = step(c, parts[i]);
    }
    return c;
}

bool cursorAbsent(const Cursor& c) {
    return !c.place && c.value.isNull();
}

Cursor fromStatic(const StaticInfo& st) {
    Cursor c;
    if (st.address && st.valueInfo && st.valueInfo()) {
        c.place = st.address();
        c.placeInfo = st.valueInfo();
    } else {
        // No owner is set in either case, as a static's storage belongs to no object.
        c.value = st.get();
    }
    return c;
}

}  // namespace

FieldError::FieldError(std::string_view name)
    : std::runtime_error("Invalid field:" + std::string(name)), name_(name) {}

// --- ClassInfo ------------------------------------------------------------------

const ClassInfo* ClassInfo::base() const {
    // typeid(void) marks a class with no base. A base without a table also gives null, which ends
    // the chain there. The lookup is made at each call, so a base may be registered after its
    // derived class.
    if (baseType == typeid(void)) return nullptr;
    return Registry::findByType(baseType);
}

const FieldInfo* ClassInfo::field(std::string_view n, bool inherited) const {
    // Searches from the derived class up, so a redeclared name hides the base's. With inherited
    // false only this class's own table is searched.
    for (const ClassInfo* c = this; c; c = inherited ? c->base() : nullptr) {
        auto it = c->fieldIndex.find(n);
        if (it != c->fieldIndex.end()) return &c->fields[static_cast<std::size_t>(it->second)];
    }
    return nullptr;
}

const MethodInfo* ClassInfo::method(std::string_view n, bool inherited) const {
    for (const ClassInfo* c = this; c; c = inherited ? c->base() : nullptr) {
        auto it = c->methodIndex.find(n);
        if (it != c->methodIndex.end()) return &c->methods[static_cast<std::size_t>(it->second)];
    }
    return nullptr;
}

// Statics aren't inherited: a base's static is found only through the base's own name.
const StaticInfo* ClassInfo::staticMember(std::string_view n) const {
    auto it = staticIndex.find(n);
    return it == staticIndex.end() ? nullptr : &statics[static_cast<std::size_t>(it->second)];
}

// Derived names come first, then each base's; a name declared at two levels appears twice.
std::vector<std::string> ClassInfo::fieldNames() const {
    std::vector<std::string> out;
    for (const ClassInfo* c = this; c; c = c->base())
        for (const auto& f : c->fields) out.push_back(f.name);
    return out;
}

std::vector<std::string> ClassInfo::staticNames() const {
    std::vector<std::string> out;
    for (const auto& s : statics) out.push_back(s.name);
    return out;
}

// A class counts as its own descendant, and a null other gives false.
bool ClassInfo::isA(const ClassInfo* other) const {
    for (const ClassInfo* c = this; c; c = c->base())
        if (c == other) return true;
    return false;
}

int ClassInfo::depth() const {
    int d = 0;
    // Counts registered bases: 0 for a root, 2 for a class with a registered parent and
    // grandparent.
    for (const ClassInfo* c = base(); c; c = c->base()) ++d;
    return d;
}

// --- Registry -------------------------------------------------------------------

void Registry::add(std::unique_ptr<ClassInfo> info) {
    Store& s = store();
    // Taken before the move below empties info.
    const ClassInfo* ci = info.get();
#ifndef NDEBUG
    // Two tables for one name: one of them would silently win every lookup.
    if (s.byName.count(ci->name)) {
        std::fprintf(stderr, "Registry: the class %s is registered twice\n", ci->name.c_str());
        std::abort();
    }
#endif
    s.classes.push_back(std::move(info));
    s.byName[ci->name] = static_cast<int>(s.classes.size() - 1);
    for (const auto& a : ci->aliases) s.byName[a] = static_cast<int>(s.classes.size() - 1);
    s.byType[ci->type] = ci;
    // A new class may be a closer match for a type already cached, or the first match for one
    // cached as null.
    s.byDynamicType.clear();
}

const ClassInfo* Registry::find(std::string_view name) {
    ensureCoreClasses();
    Store& s = store();
    auto it = s.byName.find(name);
    return it == s.byName.end() ? nullptr : s.classes[static_cast<std::size_t>(it->second)].get();
}

const ClassInfo* Registry::findByType(std::type_index type) {
    ensureCoreClasses();
    Store& s = store();
    auto it = s.byType.find(type);
    return it == s.byType.end() ? nullptr : it->second;
}

// Finds the table for an object's dynamic type: an exact match first, then the cached result, then
// a scan of every object class that accepts the object. The deepest match wins, so with a root at
// depth 0 and its child at depth 1 the child is chosen; equal depths keep the one registered
// first.
const ClassInfo* Registry::classOf(const Object* o) {
    if (!o) return nullptr;
    ensureCoreClasses();
    Store& s = store();
    std::type_index t = typeid(*o);
    if (auto it = s.byType.find(t); it != s.byType.end()) return it->second;
    if (auto it = s.byDynamicType.find(t); it != s.byDynamicType.end()) return it->second;
    const ClassInfo* best = nullptr;
    int bestDepth = -1;
    for (const auto& c : s.classes) {
        if (c->kind != ClassInfo::Kind::Object || !c->isInstance || !c->isInstance(o)) continue;
        int d = c->depth();
        if (d > bestDepth) {
            best = c.get();
            bestDepth = d;
        }
    }
    // Null is cached as well, so a type without any table is scanned for only once until the next
    // add.
    s.byDynamicType[t] = best;
    return best;
}

std::vector<const ClassInfo*> Registry::all() {
    ensureCoreClasses();
    std::vector<const ClassInfo*> out;
    for (const auto& c : store().classes) out.push_back(c.get());
    return out;
}

Dynamic Registry::getField(const Dynamic& target, std::string_view name) {
    Cursor c;
    c.value = target;
    // The name is taken whole: a dot in it is not a path separator, unlike in getProperty.
    return read(step(c, name));
}

void Registry::setField(const Dynamic& target, std::string_view name, const Dynamic& value) {
    Cursor c;
    c.value = target;
    write(c, name, value);
}

Dynamic Registry::getProperty(const Dynamic& root, std::string_view path) {
    auto parts = splitPath(path);
    Cursor c;
    c.value = root;
    return read(walk(std::move(c), parts, 0, parts.size()));
}

void Registry::setProperty(const Dynamic& root, std::string_view path, const Dynamic& value) {
    auto parts = splitPath(path);
    Cursor c;
    c.value = root;
    // Stops one name short, because the last must be written through its holder. For "a.b.c" the
    // cursor ends on b and c is set there; if b is a registered struct, the write lands inside its
    // owner.
    c = walk(std::move(c), parts, 0, parts.size() - 1);
    write(c, parts.back(), value);
}

bool Registry::isIndexable(const Dynamic& container) {
    return container.isArray() || (container.isObject() && dynamic_cast<Indexable*>(container.asObject()));
}

int Registry::indexLength(const Dynamic& container) {
    if (container.isArray()) return container.size();
    if (auto* ix = container.isObject() ? dynamic_cast<Indexable*>(container.asObject()) : nullptr)
        return ix->indexableLength();
    return 0;
}

Dynamic Registry::getIndex(const Dynamic& container, int index) {
    if (index < 0) return Dynamic();
    if (container.isArray()) return container.at(index);
    if (auto* ix = container.isObject() ? dynamic_cast<Indexable*>(container.asObject()) : nullptr) {
        if (index < ix->indexableLength()) return Dynamic(ix->indexableAt(index));
    }
    return Dynamic();
}

Dynamic Registry::getStatic(std::string_view className, std::string_view path) {
    const ClassInfo* ci = find(className);
    if (!ci) return Dynamic();
    auto parts = splitPath(path);
    const StaticInfo* st = ci->staticMember(parts[0]);
    if (!st) return Dynamic();
    // The first part named the static itself, so the walk starts at part 1. A path of one part
    // skips the walk and reads the static.
    return read(walk(fromStatic(*st), parts, 1, parts.size()));
}

void Registry::setStatic(std::string_view className, std::string_view path, const Dynamic& value) {
    const ClassInfo* ci = find(className);
    if (!ci) return;
    auto parts = splitPath(path);
    const StaticInfo* st = ci->staticMember(parts[0]);
    // A one-part path replaces the static itself and throws when it is unknown or read-only. A
    // longer path writes inside its value, and does nothing when the static or a step on the way
    // is absent.
    if (parts.size() == 1) {
        if (!st || !st->set) throw FieldError(parts[0]);
        st->set(value);
        return;
    }
    if (!st) return;
    Cursor c = walk(fromStatic(*st), parts, 1, parts.size() - 1);
    if (cursorAbsent(c)) return;
    write(c, parts.back(), value);
}

void Registry::setStaticFromScript(std::string_view className, std::string_view path, const Dynamic& value) {
    const ClassInfo* ci = find(className);
    if (!ci) return;
    auto parts = splitPath(path);
    const StaticInfo* st = ci->staticMember(parts[0]);
    // Only the first part is checked, so a locked static also refuses longer paths into its value.
    // An unknown static passes on to setStatic, which decides what happens.
    if (st && !st->scriptWritable)
        throw ScriptWriteError("Scripts may not write " + std::string(className) + "." +
                               std::string(parts[0]));
    setStatic(className, path, value);
}

Ref<Object> Registry::create(std::string_view className, const std::vector<Dynamic>& args) {
    const ClassInfo* ci = find(className);
    if (!ci || !ci->factory) return nullptr;
    return ci->factory(args);
}

namespace detail {

Dynamic valueToRecord(const ClassInfo* info, void* self) {
    if (!info) return Dynamic();
    Dynamic rec = Dynamic::record();
    // Takes the fields of this table alone, without those of its bases.
    for (const auto& f : info->fields) rec.set(f.name, f.get(self));
    return rec;
}

void recordToValue(const ClassInfo* info, void* self, const Dynamic& rec) {
    if (!info || !rec.isRecord()) return;
    // Fields that the record doesn't name keep their values. Unknown keys and read-only fields are
    // skipped, where write would throw.
    for (const auto& [k, v] : rec.entries()) {
        const FieldInfo* f = info->field(k);
        if (f && f->set) f->set(self, v);
    }
}

}  // namespace detail

}  // namespace flx

namespace flx {
// Defined here because Object.hpp only forward-declares ClassInfo and doesn't depend on the
// registry.
const ClassInfo* Object::classInfo() const {
    return Registry::classOf(this);
}
}  // namespace flx
