/*
 * Picks a converter for a C++ type at compile time and applies it recursively. Scalars and strings
 * convert directly, while optionals, lists and structures call the Wire of what they contain.
 * Shared pointers and functions are handed to the Objects passed down through each call, which
 * knows the ids and tokens of its side. A false from any nested take() travels outward and refuses
 * the whole value, and the output may by then be partly written, so use it only after true.
 */
#pragma once

// How the C++ values of the platform interfaces travel between the web
// process and the host. Each type has one Wire<T>: put() writes it as a Value
// (then framed by the binary value codec), take() reads it back and checks
// kind and range. A value that does not fit its type is refused where it is
// read, so a request carrying one never reaches a backend.

#include "foundation/value.h"
#include "platform/application.h"
#include "platform/geometry.h"
#include "platform/panels.h"
#include "platform/pasteboard.h"
#include "platform/view.h"
#include "platform/web_view.h"
#include "platform/window.h"
#include "platform/windows.h"
#include "platform/workspace.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace pontis::platform {
// Declarations are enough for these three, because only shared pointers to them are passed around
// here.
class Menu;
class MenuItem;
class StatusItem;
}

namespace pontis::remote {

// Objects that cross by id, and functions that cross as tokens. Each side
// keeps its own: the web process maps ids to proxies and keeps the
// functions; the host maps ids to its real objects and calls back.
class Objects : public std::enable_shared_from_this<Objects> {
public:
    using Function = std::function<void(Array const& arguments)>;
    virtual ~Objects() = default;

    // In each pair put() returns the Value that names the object, and take() fills the pointer or
    // returns false to refuse, which also refuses the list or structure around it.
    virtual Value put(std::shared_ptr<platform::Menu> const&) = 0;
    virtual bool take(Value const&, std::shared_ptr<platform::Menu>&) = 0;
    virtual Value put(std::shared_ptr<platform::MenuItem> const&) = 0;
    virtual bool take(Value const&, std::shared_ptr<platform::MenuItem>&) = 0;
    virtual Value put(std::shared_ptr<platform::StatusItem> const&) = 0;
    virtual bool take(Value const&, std::shared_ptr<platform::StatusItem>&) = 0;
    virtual Value put(std::shared_ptr<platform::Window> const&) = 0;
    virtual bool take(Value const&, std::shared_ptr<platform::Window>&) = 0;
    virtual Value put(std::shared_ptr<platform::WebView> const&) = 0;
    virtual bool take(Value const&, std::shared_ptr<platform::WebView>&) = 0;
    // An action (no arguments) is called any number of times until it is
    // replaced; any other function is a completion, called once.
    virtual Value put_function(Function, bool repeats) = 0;
    // A null result means the token is refused; Wire<std::function> turns it into a failed take().
    virtual Function take_function(Value const& token) = 0;
};

// For values that carry no objects: every object or function is refused.
class NoObjects final : public Objects {
public:
    // put() has no way to report failure, so an object is written as null. Reading is stricter:
    // take() refuses whatever it is given, null included.
    Value put(std::shared_ptr<platform::Menu> const&) override { return Null {}; }
    bool take(Value const&, std::shared_ptr<platform::Menu>&) override { return false; }
    Value put(std::shared_ptr<platform::MenuItem> const&) override { return Null {}; }
    bool take(Value const&, std::shared_ptr<platform::MenuItem>&) override { return false; }
    Value put(std::shared_ptr<platform::StatusItem> const&) override { return Null {}; }
    bool take(Value const&, std::shared_ptr<platform::StatusItem>&) override { return false; }
    Value put(std::shared_ptr<platform::Window> const&) override { return Null {}; }
    bool take(Value const&, std::shared_ptr<platform::Window>&) override { return false; }
    Value put(std::shared_ptr<platform::WebView> const&) override { return Null {}; }
    bool take(Value const&, std::shared_ptr<platform::WebView>&) override { return false; }
    Value put_function(Function, bool) override { return Null {}; }
    // Reached only for a token that is not null, since Wire<std::function> reads null as an empty
    // function by itself.
    Function take_function(Value const&) override { return nullptr; }
};

// The second parameter is a hook for enable_if and void_t, which let a specialization match a
// family of types such as integers, enumerations or listed structures.
template<typename T, typename = void>
struct Wire;

// Enumerations list the values that may cross; any other number is refused.
template<typename E>
struct EnumValues;

// A new enumerator has to be added to its list as well: put() does not consult the list and would
// send it, but take() on the other side would refuse it.
template<>
struct EnumValues<platform::WindowButton> {
    static constexpr platform::WindowButton values[]
        = { platform::WindowButton::Close, platform::WindowButton::Miniaturize, platform::WindowButton::Zoom };
};
template<>
struct EnumValues<platform::WindowBackground> {
    static constexpr platform::WindowBackground values[]
        = { platform::WindowBackground::Default, platform::WindowBackground::Clear, platform::WindowBackground::White };
};
template<>
struct EnumValues<platform::Pasteboard::Type> {
    static constexpr platform::Pasteboard::Type values[] = { platform::Pasteboard::Type::PlainText, platform::Pasteboard::Type::Html };
};
template<>
struct EnumValues<platform::AttentionRequest> {
    static constexpr platform::AttentionRequest values[]
        = { platform::AttentionRequest::Critical, platform::AttentionRequest::Informational };
};
template<>
struct EnumValues<platform::VisualEffectView::Material> {
    static constexpr platform::VisualEffectView::Material values[]
        = { platform::VisualEffectView::Material::Light, platform::VisualEffectView::Material::Dark };
};
template<>
struct EnumValues<platform::AlertOptions::Style> {
    static constexpr platform::AlertOptions::Style values[]
        = { platform::AlertOptions::Style::Warning, platform::AlertOptions::Style::Informational, platform::AlertOptions::Style::Critical };
};

template<>
struct EnumValues<platform::WindowNotice> {
    using N = platform::WindowNotice;
    // These lists must cover each notice that is to be delivered, as one left out fails to read.
    static constexpr N values[] = { N::DidResize, N::DidMove, N::DidBecomeKey, N::WillClose, N::WillMiniaturize, N::DidMiniaturize,
        N::DidDeminiaturize, N::WillEnterFullScreen, N::DidEnterFullScreen, N::WillExitFullScreen, N::DidExitFullScreen };
};
template<>
struct EnumValues<platform::WorkspaceNotice> {
    using N = platform::WorkspaceNotice;
    static constexpr N values[] = { N::WillSleep, N::DidWake, N::DidActivateApplication };
};

template<>
struct Wire<bool> {
    // Objects is unused for plain values, but the parameter stays so that containers can call any
    // Wire the same way.
    static Value put(bool b, Objects&) { return b; }
    static bool take(Value const& v, bool& out, Objects&)
    {
        // Kinds are not converted into each other: the number 1 is not accepted as true.
        if (!v.is_bool())
            return false;
        out = v.as_bool();
        return true;
    }
};

template<>
struct Wire<double> {
    static Value put(double d, Objects&) { return d; }
    static bool take(Value const& v, double& out, Objects&)
    {
        // NaN and the infinities are refused here, on reading; put() passes them through
        // unchecked.
        if (!v.is_number() || !std::isfinite(v.as_number()))
            return false;
        out = v.as_number();
        return true;
    }
};

// Whole numbers within the type's range (and within what a double holds exactly).
template<typename T>
struct Wire<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    // Exact for magnitudes up to 2^53.
    static Value put(T n, Objects&) { return static_cast<double>(n); }
    static bool take(Value const& v, T& out, Objects&)
    {
        if (!v.is_number())
            return false;
        double d = v.as_number();
        // This is 2^53. Above it neighbouring integers share a double, so the number sent could no
        // longer be told from the one next to it.
        constexpr double exact = 9007199254740992.0;
        // The narrower of the two limits wins. For std::uint8_t the range is 0 to 255; for
        // std::int64_t it is -2^53 to 2^53 instead of the type's own limits.
        double low = std::max(static_cast<double>(std::numeric_limits<T>::min()), -exact);
        double high = std::min(static_cast<double>(std::numeric_limits<T>::max()), exact);
        // Written as a negated range test so that NaN, for which every comparison is false, is
        // refused too. For std::uint8_t, 300 fails the range and 3.5 fails the trunc test, as 3
        // differs from 3.5.
        if (!(d >= low && d <= high) || std::trunc(d) != d)
            return false;
        // The checks above must come first: casting a double outside the type's range is undefined
        // behaviour.
        out = static_cast<T>(d);
        return true;
    }
};

template<typename E>
struct Wire<E, std::enable_if_t<std::is_enum_v<E>>> {
    using Number = std::underlying_type_t<E>;
    static Value put(E e, Objects&) { return static_cast<double>(static_cast<Number>(e)); }
    static bool take(Value const& v, E& out, Objects& objects)
    {
        // The number is first read as the underlying type, so fractions and out-of-range numbers
        // fail before the list is searched.
        Number n {};
        if (!Wire<Number>::take(v, n, objects))
            return false;
        // Being in the underlying type's range is not enough; the number has to equal a listed
        // enumerator.
        for (E allowed : EnumValues<E>::values) {
            if (static_cast<Number>(allowed) == n) {
                out = allowed;
                return true;
            }
        }
        return false;
    }
};

template<>
struct Wire<std::string> {
    static Value put(std::string const& s, Objects&) { return s; }
    static bool take(Value const& v, std::string& out, Objects&)
    {
        if (!v.is_string())
            return false;
        out = v.as_string();
        return true;
    }
};

// Bytes travel as a string of bytes: the codec copies them unchanged.
template<>
struct Wire<std::vector<std::uint8_t>> {
    // Built from a pair of iterators rather than a C string, so zero bytes inside the data do not
    // cut it short.
    static Value put(std::vector<std::uint8_t> const& bytes, Objects&) { return std::string(bytes.begin(), bytes.end()); }
    static bool take(Value const& v, std::vector<std::uint8_t>& out, Objects&)
    {
        if (!v.is_string())
            return false;
        // Each char converts to std::uint8_t modulo 256, so a byte 0xFF comes back as 255 even
        // where char is signed.
        out.assign(v.as_string().begin(), v.as_string().end());
        return true;
    }
};

template<typename T>
struct Wire<std::optional<T>> {
    // Null means empty, so T should not itself be written as null: a present value of that kind
    // would be read back as an empty optional.
    static Value put(std::optional<T> const& o, Objects& objects) { return o ? Wire<T>::put(*o, objects) : Value(Null {}); }
    static bool take(Value const& v, std::optional<T>& out, Objects& objects)
    {
        if (v.is_null()) {
            out.reset();
            return true;
        }
        // Reading into a local leaves out unchanged when the inner value is refused. T has to be
        // default-constructible for this.
        T inner {};
        if (!Wire<T>::take(v, inner, objects))
            return false;
        out = std::move(inner);
        return true;
    }
};

// Byte vectors are left out because they have the string form above; other lists become an array
// with one Value per item, in order.
template<typename T>
struct Wire<std::vector<T>, std::enable_if_t<!std::is_same_v<T, std::uint8_t>>> {
    static Value put(std::vector<T> const& list, Objects& objects)
    {
        Array out;
        out.reserve(list.size());
        for (auto const& item : list)
            out.push_back(Wire<T>::put(item, objects));
        return out;
    }
    static bool take(Value const& v, std::vector<T>& out, Objects& objects)
    {
        if (!v.is_array())
            return false;
        // Old contents are dropped first. After a refusal the items read so far remain: [1, 2,
        // "x"] read as integers returns false with 1 and 2 in out.
        out.clear();
        out.reserve(v.as_array().size());
        for (auto const& item : v.as_array()) {
            T one {};
            if (!Wire<T>::take(item, one, objects))
                return false;
            out.push_back(std::move(one));
        }
        return true;
    }
};

// Objects that live on one side and are named by id on the other.
template<typename T>
struct Wire<std::shared_ptr<T>> {
    // Null pointers are passed on as well, so what null means is up to the Objects implementation.
    static Value put(std::shared_ptr<T> const& object, Objects& objects) { return objects.put(object); }
    static bool take(Value const& v, std::shared_ptr<T>& out, Objects& objects) { return objects.take(v, out); }
};

// Functions: the caller's side keeps them; the other side calls them with
// arguments that travel back by their own types.
template<typename... A>
struct Wire<std::function<void(A...)>> {
    using F = std::function<void(A...)>;
    // The wrapper turns wire arguments back into C++ ones before calling f. It holds Objects by
    // plain reference and does not keep it alive, so it must not be called after that Objects is
    // destroyed.
    static Value put(F const& f, Objects& objects)
    {
        // An empty function is written as null, which take() reads back as an empty function.
        if (!f)
            return Null {};
        // The last argument tells actions from completions: std::function<void()> has no
        // parameters and repeats, while std::function<void(bool)> is called once.
        return objects.put_function(
            [f, &objects](Array const& arguments) {
                // Decayed types give the tuple its own storage, so a parameter declared as a const
                // reference has a value to refer to during the call.
                std::tuple<std::decay_t<A>...> values;
                // The count is compared first because take_all indexes the array without checking.
                // A wrong count or one refused argument drops the call, and f never sees a partial
                // set.
                if (arguments.size() != sizeof...(A) || !take_all(arguments, values, objects, std::index_sequence_for<A...> {}))
                    return;
                std::apply(f, std::move(values));
            },
            sizeof...(A) == 0);
    }
    static bool take(Value const& v, F& out, Objects& objects)
    {
        if (v.is_null()) {
            out = nullptr;
            return true;
        }
        auto call = objects.take_function(v);
        if (!call)
            return false;
        // A function of a side that is gone (its connection ended) does nothing.
        out = [call, weak = objects.weak_from_this()](A... args) {
            // The lock keeps Objects alive while the arguments are written and sent.
            // weak_from_this() gives an empty pointer unless a shared_ptr owns the Objects, and
            // then the function would do nothing.
            if (auto objects = weak.lock())
                call(Array { Wire<std::decay_t<A>>::put(args, *objects)... });
        };
        return true;
    }

private:
    template<std::size_t... I>
    static bool take_all(Array const& arguments, std::tuple<std::decay_t<A>...>& values, Objects& objects, std::index_sequence<I...>)
    {
        // The fold runs left to right and stops at the first refusal. With no parameters it is
        // true, so an action needs only an empty array.
        return (Wire<std::decay_t<A>>::take(arguments[I], std::get<I>(values), objects) && ...);
    }
};

// Plain structures travel as an array of their fields, in the order listed.
template<typename S>
struct Fields;

// Chosen for a type exactly when Fields has a list for it, so a new structure needs only its
// Fields entry to cross, provided each field's type has a Wire.
template<typename S>
struct Wire<S, std::void_t<decltype(Fields<S>::list)>> {
    static Value put(S const& s, Objects& objects)
    {
        Array out;
        // Each list entry is a pointer to member; the comma fold appends the fields strictly in
        // list order.
        std::apply(
            [&](auto... field) { (out.push_back(Wire<member_type<decltype(field)>>::put(s.*field, objects)), ...); }, Fields<S>::list);
        return out;
    }
    static bool take(Value const& v, S& out, Objects& objects)
    {
        // The size must match exactly, so both sides need the same list. A structure sent with one
        // field more or less is refused, not filled with defaults.
        constexpr std::size_t count = std::tuple_size_v<std::decay_t<decltype(Fields<S>::list)>>;
        if (!v.is_array() || v.as_array().size() != count)
            return false;
        // The && fold evaluates its operands in order, so i++ stays in step with the fields: for a
        // Rect, x reads entry 0 and height entry 3.
        std::size_t i = 0;
        return std::apply(
            [&](auto... field) { return (Wire<member_type<decltype(field)>>::take(v.as_array()[i++], out.*field, objects) && ...); },
            Fields<S>::list);
    }

private:
    // Extracts the field's type from a pointer to member, so that double S::* gives double and
    // selects Wire<double>.
    template<typename M>
    struct Member;
    template<typename C, typename T>
    struct Member<T C::*> {
        using type = T;
    };
    template<typename M>
    using member_type = typename Member<M>::type;
};

template<>
struct Fields<platform::Point> {
    // The order is the wire format: a point at (3, 4) travels as [3, 4]. Changing it on one side
    // only could swap the values without a refusal.
    static constexpr auto list = std::make_tuple(&platform::Point::x, &platform::Point::y);
};
template<>
struct Fields<platform::Size> {
    static constexpr auto list = std::make_tuple(&platform::Size::width, &platform::Size::height);
};
template<>
struct Fields<platform::Rect> {
    // Position comes before size, so a rectangle at (0, 0) that is 160 wide and 500 high is [0, 0,
    // 160, 500].
    static constexpr auto list = std::make_tuple(&platform::Rect::x, &platform::Rect::y, &platform::Rect::width, &platform::Rect::height);
};
template<>
struct Fields<platform::OpenPanelOptions> {
    static constexpr auto list = std::make_tuple(&platform::OpenPanelOptions::can_choose_files,
        &platform::OpenPanelOptions::can_choose_directories, &platform::OpenPanelOptions::allows_multiple_selection);
};
template<>
struct Fields<platform::SavePanelOptions> {
    using O = platform::SavePanelOptions;
    static constexpr auto list = std::make_tuple(
        &O::title, &O::prompt, &O::message, &O::name_field, &O::directory, &O::can_create_directories, &O::allowed_file_types);
};
template<>
struct Fields<platform::SavePanelResult> {
    using R = platform::SavePanelResult;
    static constexpr auto list = std::make_tuple(&R::directory, &R::file_path, &R::name_field);
};
template<>
struct Fields<platform::AlertOptions> {
    using O = platform::AlertOptions;
    // Nested types bring their own checks: a style outside its EnumValues list refuses the whole
    // set of options.
    static constexpr auto list = std::make_tuple(&O::message, &O::informative_text, &O::buttons, &O::style);
};
// The local storage folder is the host's own choice and does not travel.
template<>
struct Fields<platform::WebPreferences> {
    using P = platform::WebPreferences;
    // take() writes only listed fields; one that is not listed keeps the value it had in the
    // structure being filled.
    static constexpr auto list
        = std::make_tuple(&P::local_storage_enabled, &P::databases_enabled, &P::developer_extras_enabled, &P::webgl_enabled);
};
template<>
struct Fields<platform::Pasteboard::Image> {
    using I = platform::Pasteboard::Image;
    static constexpr auto list = std::make_tuple(&I::width, &I::height, &I::rgba);
};
template<>
struct Fields<platform::RunningApplication> {
    using A = platform::RunningApplication;
    static constexpr auto list = std::make_tuple(&A::localized_name, &A::bundle_url);
};
template<>
struct Fields<platform::LoadedWindow> {
    using L = platform::LoadedWindow;
    // Both members cross by id through Objects, so a LoadedWindow cannot be read with NoObjects.
    static constexpr auto list = std::make_tuple(&L::window, &L::web_view);
};

}
