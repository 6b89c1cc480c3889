#pragma once
// The by-name registry: fields, methods and statics of classes, reached at run
// time by name and along dotted paths ("boyfriend.scale.x").
//
// Each class registers once, in a table next to its code (in its .cpp):
//
//   FLX_CLASS(FlxSprite, FlxObject) {
//       field("alpha", &FlxSprite::getAlpha, &FlxSprite::setAlpha);  // setter runs by name
//       field("flipX", &FlxSprite::flipX);                          // plain data member
//       field("scale", &FlxSprite::scale);       // FlxPoint: nested value, "scale.x" writes through
//       method("makeGraphic", &FlxSprite::makeGraphic, {Dynamic(FlxColors::WHITE)});  // trailing defaults
//       staticField("defaultAntialiasing", &FlxSprite::defaultAntialiasing);
//   }
//   FLX_VALUE_TYPE(FlxPoint) { field("x", &FlxPoint::x); field("y", &FlxPoint::y); }
//   FLX_STATICS(FlxG) { staticField("width", &FlxG::width); }   // statics only
//   (alias("pkg.FullName") inside a table adds another name the class is found by)
//
// A value type must also be declared in a header seen by every table that
// holds it as a field: FLX_DECLARE_VALUE_TYPE(FlxPoint) (at global scope).
//
// Writes convert to the field's kind, once, in DynamicConv below:
//   float:  ints and floats as numbers, null 0;
//   int:    floats cut toward zero (1.9 -> 1, -1.9 -> -1), null 0;
//   bool:   a number by its integer part (0.5 -> false), null false;
//   string: the value's text form (null -> "" in std::string, absent in
//           std::optional<std::string>);
//   Ref<T>: the object when it is a T (or derived), anything else null;
//   Dynamic: stored as given.
//   std::vector / std::map / std::unordered_map by name: by copy, as an array
//   or a record of converted elements.
// Reading an unknown name gives null; writing an unknown name, a read-only field
// or a method throws FieldError ("Invalid field:" + name).
// Main thread only: lookups cache what they find per dynamic type.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Dynamic.hpp"
#include "core/FlxPoint.hpp"

namespace flx {

// A write to a name the target does not have (or to a method / read-only field).
class FieldError : public std::runtime_error {
public:
    explicit FieldError(std::string_view name);
    const std::string& name() const noexcept { return name_; }

private:
    std::string name_;
};

// Containers whose members are reached by index ("members.0.x", group functions).
// A script wrote a static that its class does not let scripts write.
class ScriptWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Indexable {
public:
    virtual ~Indexable() = default;
    virtual int indexableLength() const = 0;
    virtual Ref<Object> indexableAt(int index) const = 0;  // null out of range / empty slot
};

// Registered plain structs reached through their owner (FlxPoint, FlxRect, ...).
template <class T>
struct IsValueType : std::false_type {};

// ---------------------------------------------------------------------------
// Conversions between C++ field kinds and Dynamic.
// ---------------------------------------------------------------------------
template <class T, class = void>
struct DynamicConv {
    static_assert(sizeof(T) == 0, "no Dynamic conversion for this field type");
};

template <class T>
Dynamic toDynamic(const T& v) {
    return DynamicConv<std::remove_cv_t<T>>::to(v);
}
template <class T>
std::remove_cvref_t<T> fromDynamic(const Dynamic& d) {
    return DynamicConv<std::remove_cvref_t<T>>::from(d);
}

template <>
struct DynamicConv<Dynamic> {
    static Dynamic to(const Dynamic& v) { return v; }
    static Dynamic from(const Dynamic& d) { return d; }
};

template <>
struct DynamicConv<bool> {
    static Dynamic to(bool v) { return Dynamic(v); }
    static bool from(const Dynamic& d) { return d.asBool(); }
};

template <class T>
struct DynamicConv<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static Dynamic to(T v) {
        // 32-bit unsigned (colours 0xAARRGGBB) keeps its bits as an int.
        if constexpr (std::is_unsigned_v<T> && sizeof(T) == 4)
            return Dynamic(static_cast<std::int32_t>(v));
        else
            return Dynamic(v);
    }
    static T from(const Dynamic& d) {
        if constexpr (sizeof(T) <= 4) {
            return static_cast<T>(d.asInt());
        } else {
            if (d.isInt()) return static_cast<T>(d.asInt());
            double f = std::trunc(d.asFloat());
            if (!std::isfinite(f)) return 0;
            if (f <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
            if (f >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
            return static_cast<T>(f);
        }
    }
};

template <class T>
struct DynamicConv<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static Dynamic to(T v) { return Dynamic(static_cast<double>(v)); }
    static T from(const Dynamic& d) { return static_cast<T>(d.asFloat()); }
};

template <class T>
struct DynamicConv<T, std::enable_if_t<std::is_enum_v<T>>> {
    static Dynamic to(T v) { return Dynamic(static_cast<std::int32_t>(v)); }
    static T from(const Dynamic& d) { return static_cast<T>(d.asInt()); }
};

template <>
struct DynamicConv<std::string> {
    static Dynamic to(const std::string& v) { return Dynamic(v); }
    static std::string from(const Dynamic& d) {
        if (d.isNull()) return {};
        if (d.isString()) return d.str();
        return d.asString();
    }
};

template <>
struct DynamicConv<std::optional<std::string>> {
    static Dynamic to(const std::optional<std::string>& v) { return v ? Dynamic(*v) : Dynamic(); }
    static std::optional<std::string> from(const Dynamic& d) {
        if (d.isNull()) return std::nullopt;
        return DynamicConv<std::string>::from(d);
    }
};

template <class T>
struct DynamicConv<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static Dynamic to(const Ref<T>& v) { return Dynamic(static_cast<Object*>(v.get())); }
    static Ref<T> from(const Dynamic& d) { return d.as<T>(); }
};

// Non-owning pointers (e.g. a camera a sprite draws to).
template <class T>
struct DynamicConv<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static Dynamic to(T* v) { return Dynamic(static_cast<Object*>(const_cast<std::remove_cv_t<T>*>(v))); }
    static T* from(const Dynamic& d) { return d.isObject() ? dynamic_cast<T*>(d.asObject()) : nullptr; }
};

// Lists by copy: reading gives a new array, writing an array replaces the list
// (anything else empties it).
template <class E>
struct DynamicConv<std::vector<E>, std::enable_if_t<!std::is_same_v<E, bool>>> {
    static Dynamic to(const std::vector<E>& v) {
        Dynamic a = Dynamic::array();
        auto* items = a.arrayData();
        items->reserve(v.size());
        for (const auto& e : v) items->push_back(toDynamic(e));
        return a;
    }
    static std::vector<E> from(const Dynamic& d) {
        std::vector<E> out;
        out.reserve(d.items().size());
        for (const auto& e : d.items()) out.push_back(fromDynamic<E>(e));
        return out;
    }
};
// A callback without arguments: a callable value by name; writing any function
// value sets it, anything else clears it.
template <>
struct DynamicConv<std::function<void()>> {
    static Dynamic to(const std::function<void()>& fn) {
        if (!fn) return {};
        return Dynamic::function([fn](const std::vector<Dynamic>&) {
            fn();
            return Dynamic();
        });
    }
    static std::function<void()> from(const Dynamic& d) {
        if (!d.isFunction()) return nullptr;
        return [d] { d.call(); };
    }
};

// An optional list: null both ways when absent.
template <class E>
struct DynamicConv<std::optional<std::vector<E>>> {
    static Dynamic to(const std::optional<std::vector<E>>& v) { return v ? toDynamic(*v) : Dynamic(); }
    static std::optional<std::vector<E>> from(const Dynamic& d) {
        if (d.isNull()) return std::nullopt;
        return fromDynamic<std::vector<E>>(d);
    }
};
template <>
struct DynamicConv<std::vector<bool>> {
    static Dynamic to(const std::vector<bool>& v) {
        Dynamic a = Dynamic::array();
        for (bool e : v) a.push(Dynamic(e));
        return a;
    }
    static std::vector<bool> from(const Dynamic& d) {
        std::vector<bool> out;
        for (const auto& e : d.items()) out.push_back(e.asBool());
        return out;
    }
};

// Maps by name, by copy like lists: a record of the entries (in the map's own
// order); writing a record replaces the map (anything else empties it).
template <class M>
struct DynamicConv<
    M, std::enable_if_t<
           std::is_same_v<typename M::key_type, std::string> &&
           std::is_same_v<typename M::value_type, std::pair<const std::string, typename M::mapped_type>>>> {
    static Dynamic to(const M& m) {
        Dynamic r = Dynamic::record();
        for (const auto& [k, v] : m) r.set(k, toDynamic(v));
        return r;
    }
    static M from(const Dynamic& d) {
        M out;
        for (const auto& [k, v] : d.entries()) out[k] = fromDynamic<typename M::mapped_type>(v);
        return out;
    }
};

// ---------------------------------------------------------------------------
// Class descriptions.
// ---------------------------------------------------------------------------
struct ClassInfo;
using ValueInfoFn = const ClassInfo* (*)();

struct FieldInfo {
    std::string name;
    // self: the Object* (as void*) for classes, the struct itself for value types.
    std::function<Dynamic(void* self)> get;
    std::function<void(void* self, const Dynamic&)> set;  // empty: read-only
    // Nested value fields: where the struct lives inside its owner.
    std::function<void*(void* self)> address;
    ValueInfoFn valueInfo = nullptr;
};

struct MethodInfo {
    std::string name;
    std::function<Dynamic(void* self, const std::vector<Dynamic>& args)> call;
};

struct StaticInfo {
    std::string name;
    std::function<Dynamic()> get;
    std::function<void(const Dynamic&)> set;  // empty: read-only (and static methods)
    std::function<void*()> address;           // nested value statics
    ValueInfoFn valueInfo = nullptr;
    bool isMethod = false;
    bool scriptWritable = false;  // listed by scriptWritable() in the class's table
};

struct TransparentStringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
};
using NameIndex = std::unordered_map<std::string, int, TransparentStringHash, std::equal_to<>>;

struct ClassInfo {
    enum class Kind { Object, Value, Statics };

    std::string name;                  // the full name classes are found by
    std::vector<std::string> aliases;  // further names (package paths)
    Kind kind = Kind::Object;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void);

    std::vector<FieldInfo> fields;         // declaration order
    std::vector<MethodInfo> methods;       // declaration order
    std::vector<StaticInfo> statics;       // declaration order, static methods included
    std::vector<std::string> memberNames;  // fields and methods interleaved, in declaration order
    std::function<Ref<Object>(const std::vector<Dynamic>&)> factory;  // empty: not creatable by name
    bool (*isInstance)(const Object*) = nullptr;

    // The registered base (null at the root or when the base is not registered).
    const ClassInfo* base() const;
    // Lookups by name; `inherited` goes on through the bases.
    const FieldInfo* field(std::string_view n, bool inherited = true) const;
    const MethodInfo* method(std::string_view n, bool inherited = true) const;
    const StaticInfo* staticMember(std::string_view n) const;
    // Own field names in declaration order, followed by the bases' field names.
    std::vector<std::string> fieldNames() const;
    std::vector<std::string> staticNames() const;
    // This class is `other` or derives from it.
    bool isA(const ClassInfo* other) const;
    int depth() const;

    NameIndex fieldIndex, methodIndex, staticIndex;
};

class Registry {
public:
    static void add(std::unique_ptr<ClassInfo> info);
    // By full name or alias; null when unknown.
    static const ClassInfo* find(std::string_view name);
    static const ClassInfo* findByType(std::type_index type);
    template <class T>
    static const ClassInfo* of() {
        return findByType(typeid(T));
    }
    // The most derived registered class of the object (null when none applies).
    static const ClassInfo* classOf(const Object* o);
    static std::vector<const ClassInfo*> all();

    // One step, no dots. Targets: registered objects (fields, then methods as
    // bound functions, then for Indexable "length", "members" and members by
    // index), records (by key), arrays ("length" and by decimal index). Null for
    // anything unknown or absent.
    static Dynamic getField(const Dynamic& target, std::string_view name);
    // Writes one step; a null target does nothing. FieldError for names the
    // target lacks (methods, read-only fields, non-index names on arrays,
    // anything on a number, bool or string).
    static void setField(const Dynamic& target, std::string_view name, const Dynamic& value);

    // Dotted paths: each part one step; a part that reaches a nested value
    // field (scale) keeps going through the owner, so "scale.x" writes the
    // sprite's own scale. An absent object on the way: read null, write nothing.
    static Dynamic getProperty(const Dynamic& root, std::string_view path);
    static void setProperty(const Dynamic& root, std::string_view path, const Dynamic& value);

    // Elements by position: array elements and Indexable members; null when out
    // of range or not indexable.
    static bool isIndexable(const Dynamic& container);
    static int indexLength(const Dynamic& container);  // 0 when not indexable
    static Dynamic getIndex(const Dynamic& container, int index);

    // Statics by the class's full name; the path's first part names the static,
    // the rest walks on as getProperty. Unknown class: read null, write nothing;
    // a name that is not a static of a known class: read null, write FieldError.
    static Dynamic getStatic(std::string_view className, std::string_view path);
    static void setStatic(std::string_view className, std::string_view path, const Dynamic& value);
    // As setStatic, for a script: the first part must name a static that the
    // class's table lists as script-writable, else ScriptWriteError.
    static void setStaticFromScript(std::string_view className, std::string_view path, const Dynamic& value);

    // Creation by class name with an argument list (null when the class is
    // unknown or has no factory).
    static Ref<Object> create(std::string_view className, const std::vector<Dynamic>& args = {});
};

// ---------------------------------------------------------------------------
// Building a table.
// ---------------------------------------------------------------------------
namespace detail {

template <class F>
struct FnTraits : FnTraits<decltype(&F::operator())> {};
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {};
template <class R, class... A>
struct FnTraits<R(A...)> : FnTraits<R (*)(A...)> {};
#define FLX_DETAIL_MEMFN_TRAITS(QUAL)       \
    template <class R, class C, class... A> \
    struct FnTraits<R (C::*)(A...) QUAL> {  \
        using Ret = R;                      \
        using Args = std::tuple<A...>;      \
        using Class = C;                    \
    };
FLX_DETAIL_MEMFN_TRAITS()
FLX_DETAIL_MEMFN_TRAITS(const)
FLX_DETAIL_MEMFN_TRAITS(noexcept)
FLX_DETAIL_MEMFN_TRAITS(const noexcept)
#undef FLX_DETAIL_MEMFN_TRAITS

template <class Tuple>
struct TupleTail;
template <class H, class... R>
struct TupleTail<std::tuple<H, R...>> {
    using type = std::tuple<R...>;
};

// The value of parameter p (of n) from the call's arguments: the argument when
// given and not null, else the trailing default, else null.
inline const Dynamic& argOrDefault(const std::vector<Dynamic>& args, const std::vector<Dynamic>& defaults,
                                   std::size_t p, std::size_t n) {
    static const Dynamic nullValue;
    if (p < args.size() && !args[p].isNull()) return args[p];
    std::size_t firstDefault = n > defaults.size() ? n - defaults.size() : 0;
    if (p >= firstDefault && p - firstDefault < defaults.size()) return defaults[p - firstDefault];
    return p < args.size() ? args[p] : nullValue;
}

template <class Ret, class ArgTuple, class Fn, std::size_t... I>
Dynamic invokeConverted(Fn&& fn, const std::vector<Dynamic>& args, const std::vector<Dynamic>& defaults,
                        std::index_sequence<I...>) {
    constexpr std::size_t n = sizeof...(I);
    if constexpr (std::is_void_v<Ret>) {
        fn(fromDynamic<std::tuple_element_t<I, ArgTuple>>(argOrDefault(args, defaults, I, n))...);
        return Dynamic();
    } else if constexpr (std::is_lvalue_reference_v<Ret> &&
                         std::is_base_of_v<Object, std::remove_cvref_t<Ret>>) {
        // Chaining methods return the object itself (screenCenter()).
        auto& obj = fn(fromDynamic<std::tuple_element_t<I, ArgTuple>>(argOrDefault(args, defaults, I, n))...);
        return Dynamic(static_cast<Object*>(const_cast<std::remove_cvref_t<Ret>*>(&obj)));
    } else {
        return toDynamic(
            fn(fromDynamic<std::tuple_element_t<I, ArgTuple>>(argOrDefault(args, defaults, I, n))...));
    }
}

Dynamic valueToRecord(const ClassInfo* info, void* self);
void recordToValue(const ClassInfo* info, void* self, const Dynamic& rec);

template <class M>
const ClassInfo* valueInfoOf() {
    return Registry::of<M>();
}

}  // namespace detail

template <class T, class Base = void>
class ClassBuilder {
public:
    ClassBuilder(const char* name, ClassInfo::Kind kind) : info_(std::make_unique<ClassInfo>()) {
        info_->name = name;
        info_->kind = kind;
        info_->type = typeid(T);
        if constexpr (!std::is_void_v<Base>) {
            static_assert(std::is_base_of_v<Base, T>, "FLX_CLASS: Base must be a base of the class");
            info_->baseType = typeid(Base);
        }
        if constexpr (std::is_base_of_v<Object, T>) {
            info_->isInstance = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
        }
    }

protected:
    static T* self(void* p) {
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<T*>(static_cast<Object*>(p));
        else
            return static_cast<T*>(p);
    }

    // Another name the class is found by (e.g. its package path).
    void alias(std::string name) { info_->aliases.push_back(std::move(name)); }

    // A plain data member.
    template <class M, std::enable_if_t<!std::is_function_v<M>, int> = 0>
    void field(std::string name, M T::*ptr) {
        FieldInfo f;
        f.name = std::move(name);
        if constexpr (IsValueType<M>::value) {
            f.address = [ptr](void* s) -> void* { return &(self(s)->*ptr); };
            f.valueInfo = &detail::valueInfoOf<M>;
            f.get = [ptr](void* s) { return detail::valueToRecord(Registry::of<M>(), &(self(s)->*ptr)); };
            f.set = [ptr](void* s, const Dynamic& v) {
                detail::recordToValue(Registry::of<M>(), &(self(s)->*ptr), v);
            };
        } else {
            f.get = [ptr](void* s) { return toDynamic(self(s)->*ptr); };
            f.set = [ptr](void* s, const Dynamic& v) { self(s)->*ptr = fromDynamic<M>(v); };
        }
        addField(std::move(f));
    }

    // A property with accessors: getter(T&) or a const member function; setter
    // (T&, V) or a member function taking V (its result is ignored).
    template <class G, class S>
    void field(std::string name, G getter, S setter) {
        FieldInfo f;
        f.name = std::move(name);
        f.get = makeGetter(getter);
        f.set = [setter](void* s, const Dynamic& v) {
            using Arg = std::tuple_element_t<std::is_member_function_pointer_v<S> ? 0 : 1,
                                             typename detail::FnTraits<S>::Args>;
            std::invoke(setter, *self(s), fromDynamic<Arg>(v));
        };
        addField(std::move(f));
    }

    // A read-only property (writing it by name is an "Invalid field:" error).
    template <class G>
    void field(std::string name, G getter) {
        FieldInfo f;
        f.name = std::move(name);
        f.get = makeGetter(getter);
        addField(std::move(f));
    }

    // A method. A member function gets its arguments converted to its parameter
    // kinds; `defaults` fill the trailing parameters left out (or given null).
    // A callable (T&, const std::vector<Dynamic>&) -> Dynamic takes the raw list;
    // any other callable (T&, A...) is converted like a member function.
    template <class F>
    void method(std::string name, F fn, std::vector<Dynamic> defaults = {}) {
        MethodInfo m;
        m.name = std::move(name);
        if constexpr (std::is_member_function_pointer_v<F>) {
            using Tr = detail::FnTraits<F>;
            using Args = typename Tr::Args;
            m.call = [fn, defaults = std::move(defaults)](void* s, const std::vector<Dynamic>& args) {
                T* obj = self(s);
                return detail::invokeConverted<typename Tr::Ret, Args>(
                    [obj, fn](auto&&... a) -> decltype(auto) {
                        return (obj->*fn)(std::forward<decltype(a)>(a)...);
                    },
                    args, defaults, std::make_index_sequence<std::tuple_size_v<Args>>());
            };
        } else if constexpr (std::is_invocable_r_v<Dynamic, F, T&, const std::vector<Dynamic>&> &&
                             std::is_same_v<typename detail::FnTraits<F>::Args,
                                            std::tuple<T&, const std::vector<Dynamic>&>>) {
            m.call = [fn](void* s, const std::vector<Dynamic>& args) { return Dynamic(fn(*self(s), args)); };
        } else {
            using Tr = detail::FnTraits<F>;
            using Args = typename detail::TupleTail<typename Tr::Args>::type;
            m.call = [fn, defaults = std::move(defaults)](void* s, const std::vector<Dynamic>& args) {
                T* obj = self(s);
                return detail::invokeConverted<typename Tr::Ret, Args>(
                    [obj, &fn](auto&&... a) -> decltype(auto) {
                        return fn(*obj, std::forward<decltype(a)>(a)...);
                    },
                    args, defaults, std::make_index_sequence<std::tuple_size_v<Args>>());
            };
        }
        info_->memberNames.push_back(m.name);
        info_->methodIndex[m.name] = static_cast<int>(info_->methods.size());
        info_->methods.push_back(std::move(m));
    }

    // A static variable.
    template <class V>
    void staticField(std::string name, V* ptr) {
        StaticInfo st;
        st.name = std::move(name);
        if constexpr (IsValueType<V>::value) {
            st.address = [ptr]() -> void* { return ptr; };
            st.valueInfo = &detail::valueInfoOf<V>;
            st.get = [ptr]() { return detail::valueToRecord(Registry::of<V>(), ptr); };
            st.set = [ptr](const Dynamic& v) { detail::recordToValue(Registry::of<V>(), ptr, v); };
        } else {
            st.get = [ptr]() { return toDynamic(*ptr); };
            st.set = [ptr](const Dynamic& v) { *ptr = fromDynamic<V>(v); };
        }
        addStatic(std::move(st));
    }
    // A static property: getter() and setter(V).
    template <class G, class S>
    void staticField(std::string name, G getter, S setter) {
        StaticInfo st;
        st.name = std::move(name);
        st.get = [getter]() { return toDynamic(getter()); };
        st.set = [setter](const Dynamic& v) {
            using Arg = std::tuple_element_t<0, typename detail::FnTraits<S>::Args>;
            setter(fromDynamic<Arg>(v));
        };
        addStatic(std::move(st));
    }
    template <class G>
    void staticField(std::string name, G getter) {
        StaticInfo st;
        st.name = std::move(name);
        st.get = [getter]() { return toDynamic(getter()); };
        addStatic(std::move(st));
    }
    // A static function, read by name as a callable value.
    template <class F>
    void staticMethod(std::string name, F fn, std::vector<Dynamic> defaults = {}) {
        using Tr = detail::FnTraits<F>;
        using Args = typename Tr::Args;
        Dynamic::Function call = [fn, defaults = std::move(defaults)](const std::vector<Dynamic>& args) {
            return detail::invokeConverted<typename Tr::Ret, Args>(
                [&fn](auto&&... a) -> decltype(auto) { return fn(std::forward<decltype(a)>(a)...); }, args,
                defaults, std::make_index_sequence<std::tuple_size_v<Args>>());
        };
        StaticInfo st;
        st.name = std::move(name);
        st.isMethod = true;
        st.get = [call = std::move(call)]() { return Dynamic::function(call); };
        addStatic(std::move(st));
    }

    // Creation by class name: the arguments converted to A... (defaults trail).
    template <class... A>
    void constructor(std::vector<Dynamic> defaults = {}) {
        info_->factory = [defaults = std::move(defaults)](const std::vector<Dynamic>& args) -> Ref<Object> {
            Ref<Object> out;
            detail::invokeConverted<void, std::tuple<A...>>(
                [&out](auto&&... a) {
                    out = Ref<Object>(Ref<T>::adopt(new T(std::forward<decltype(a)>(a)...)));
                },
                args, defaults, std::index_sequence_for<A...>());
            return out;
        };
    }

    // The statics (declared above in the table) that scripts may write through
    // setPropertyFromClass; their setters, or the code that reads them, keep
    // the values sane.
    void scriptWritable(std::initializer_list<std::string_view> names) {
        for (std::string_view n : names) {
            auto it = info_->staticIndex.find(n);
            if (it != info_->staticIndex.end())
                info_->statics[static_cast<std::size_t>(it->second)].scriptWritable = true;
        }
    }

    void commit() { Registry::add(std::move(info_)); }

private:
    template <class G>
    static std::function<Dynamic(void*)> makeGetter(G getter) {
        return [getter](void* s) { return toDynamic(std::invoke(getter, *self(s))); };
    }
    void addField(FieldInfo f) {
        info_->memberNames.push_back(f.name);
        info_->fieldIndex[f.name] = static_cast<int>(info_->fields.size());
        info_->fields.push_back(std::move(f));
    }
    void addStatic(StaticInfo st) {
        info_->staticIndex[st.name] = static_cast<int>(info_->statics.size());
        info_->statics.push_back(std::move(st));
    }

    std::unique_ptr<ClassInfo> info_;
};

// Registered value types as whole values: a record of their fields.
template <class T>
struct DynamicConv<T, std::enable_if_t<IsValueType<T>::value>> {
    static Dynamic to(const T& v) { return detail::valueToRecord(Registry::of<T>(), const_cast<T*>(&v)); }
    static T from(const Dynamic& d) {
        T out{};
        detail::recordToValue(Registry::of<T>(), &out, d);
        return out;
    }
};

}  // namespace flx

#define FLX_DETAIL_CAT2(a, b) a##b
#define FLX_DETAIL_CAT(a, b) FLX_DETAIL_CAT2(a, b)

#define FLX_DETAIL_TABLE_AS(Id, Name, T, Base, kind)                                      \
    namespace {                                                                           \
    struct FLX_DETAIL_CAT(FlxClassTable_, Id) final : ::flx::ClassBuilder<T, Base> {      \
        FLX_DETAIL_CAT(FlxClassTable_, Id)() : ::flx::ClassBuilder<T, Base>(Name, kind) { \
            table();                                                                      \
            commit();                                                                     \
        }                                                                                 \
        void table();                                                                     \
    };                                                                                    \
    const FLX_DETAIL_CAT(FlxClassTable_, Id) FLX_DETAIL_CAT(flxClassTableInstance_, Id);  \
    }                                                                                     \
    void FLX_DETAIL_CAT(FlxClassTable_, Id)::table()
#define FLX_DETAIL_TABLE(T, Base, kind) FLX_DETAIL_TABLE_AS(T, #T, T, Base, kind)

// The registration table of an Object class; T is the class's plain name (the
// name it is found by), written where T and Base are visible unqualified.
#define FLX_CLASS(T, Base) FLX_DETAIL_TABLE(T, Base, ::flx::ClassInfo::Kind::Object)
// The same for a type that is not a plain identifier (a template
// instantiation): Id names the table, Name is the name it is found by.
//   FLX_CLASS_AS(NoteGroup, "FlxTypedGroup<Note>", FlxTypedGroup<Note>, FlxBasic) { ... }
#define FLX_CLASS_AS(Id, Name, T, Base) FLX_DETAIL_TABLE_AS(Id, Name, T, Base, ::flx::ClassInfo::Kind::Object)
// A plain struct reached through its owners' fields.
#define FLX_VALUE_TYPE(T) FLX_DETAIL_TABLE(T, void, ::flx::ClassInfo::Kind::Value)
// A class that only has statics (not an Object).
#define FLX_STATICS(T) FLX_DETAIL_TABLE(T, void, ::flx::ClassInfo::Kind::Statics)

// In a header, at global scope: marks T as a registered value type.
#define FLX_DECLARE_VALUE_TYPE(T) \
    template <>                   \
    struct flx::IsValueType<T> : std::true_type {};

// Optional, inside a class body: Object::classInfo() answers from the registry.
#define FLX_REFLECT()                                    \
    const ::flx::ClassInfo* classInfo() const override { \
        return ::flx::Registry::classOf(this);           \
    }

FLX_DECLARE_VALUE_TYPE(flx::FlxPoint)
FLX_DECLARE_VALUE_TYPE(flx::FlxRect)
