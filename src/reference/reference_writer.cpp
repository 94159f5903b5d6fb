/*
 * Checks the words of docs/api against the export tables and prints the joined result as
 * TypeScript declarations, Markdown and a list of members. check() pairs exported classes with the
 * prose of the same title and table members with the section of the same name, and stores what
 * fits in m_resolved. write() and the two text functions take the classes from m_resolved alone,
 * so check() has to run first; without it the output has no classes or members. The events and the
 * guide are printed straight from what the constructor received.
 */
#include "reference/reference_writer.h"

#include "bridge/script_class.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace pontis::reference {

namespace {

// These two names say that a value comes from the page, not which type it has, so the heading has
// to give the type.
bool is_opaque(std::string const& type)
{
    return type == bridge::OpaqueValueType || type == bridge::OpaqueScriptValueType;
}

std::string type_of(bridge::PageTypeName name)
{
    return name ? name() : std::string("void");
}

// The first paragraph, for the declarations' comments.
std::string first_paragraph(std::string const& text)
{
    // Without a blank line find gives npos and substr takes the whole text. Newlines become spaces
    // so that the comment stays on one line.
    auto end = text.find("\n\n");
    std::string paragraph = text.substr(0, end);
    std::replace(paragraph.begin(), paragraph.end(), '\n', ' ');
    // A comment must not end early.
    for (std::size_t at; (at = paragraph.find("*/")) != std::string::npos;)
        paragraph.replace(at, 2, "* /");
    return paragraph;
}

std::string indent(std::string const& text, std::string const& prefix)
{
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
        out += (line.empty() ? std::string {} : prefix + line) + "\n";
    return out;
}

std::string parameter_list(std::vector<Parameter> const& parameters)
{
    std::string out;
    for (auto const& p : parameters) {
        if (!out.empty())
            out += ", ";
        out += p.name + (p.optional ? "?: " : ": ") + p.type;
    }
    return out;
}

// "Pontis.load.complete" → "PontisLoadComplete", for the payload's type name.
std::string event_type_name(std::string const& event)
{
    // Separators are dropped, the letter after one is raised and the suffix goes on last:
    // `window-focus` gives `WindowFocusEventData`. The payload types and the listeners both get
    // their names here, so they agree.
    std::string type;
    bool upper = true;
    for (char ch : event) {
        if (ch == '.' || ch == '-') {
            upper = true;
            continue;
        }
        type += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
        upper = false;
    }
    return type + "EventData";
}

}

// The script classes are held by plain pointer, so they must outlive the writer.
ReferenceWriter::ReferenceWriter(
    std::vector<ExportedClass> classes, std::vector<ClassProse> prose, std::vector<EventProse> events, std::string guide)
    : m_classes(std::move(classes))
    , m_prose(std::move(prose))
    , m_events(std::move(events))
    , m_guide(std::move(guide))
{ }

std::vector<std::string> ReferenceWriter::check()
{
    std::vector<std::string> errors;
    // A second call starts over instead of adding every class twice.
    m_resolved.clear();
    for (auto const& exported : m_classes) {
        auto const& script_class = *exported.script_class;
        auto prose = std::find_if(m_prose.begin(), m_prose.end(), [&](auto const& p) { return p.title == script_class.name(); });
        if (prose == m_prose.end()) {
            errors.push_back("docs/api/" + script_class.name() + ".md: missing; every exported class has a page of words");
            // Without a page the class stays out of m_resolved, and so out of all three outputs.
            continue;
        }
        if (prose->intro.empty())
            errors.push_back(prose->path + ": the class has no introduction");
        // Holds a pointer into m_prose, whose elements must therefore stay in place while
        // m_resolved is in use.
        ResolvedClass resolved { exported, &*prose, {} };
        std::vector<std::string> seen;
        for (auto const& member : script_class.members()) {
            auto const& name = member.page_name;
            auto words = std::find_if(prose->members.begin(), prose->members.end(), [&](auto const& m) { return m.name == name; });
            std::string where = prose->path + ": " + script_class.name() + "." + name;
            if (words == prose->members.end()) {
                errors.push_back(where + ": no words; add a `## " + name + "` section");
                continue;
            }
            where = prose->path + ":" + std::to_string(words->line) + ": " + script_class.name() + "." + name;
            // Noted before the checks below, so that a section with a wrong heading is not
            // reported again as unknown to the table.
            seen.push_back(name);
            Resolved r;
            r.name = name;
            r.text = words->text;
            if (r.text.empty())
                errors.push_back(where + ": the section has no words");
            bool is_method = member.kind == bridge::MemberKind::Method || member.kind == bridge::MemberKind::ClassMethod;
            // Class methods count as methods when the heading is checked but keep a kind of their
            // own: the printing functions compare these strings to tell them apart.
            r.kind = member.kind == bridge::MemberKind::ClassMethod ? "class method" : is_method ? "method" : "property";
            r.writable = member.kind == bridge::MemberKind::ReadWriteProperty;
            // `## badge` for a method and `## badge()` for a property are both refused, and the
            // member is left out of m_resolved.
            if (is_method != words->has_parameters) {
                errors.push_back(where
                    + (is_method ? ": a method's heading lists its arguments, `(a, b)`" : ": a property's heading has no argument list"));
                continue;
            }
            // Equal counts make parameters[i] valid in the loop below. Names are not compared,
            // since the table's arguments are only types.
            if (is_method && words->parameters.size() != member.arguments.size()) {
                errors.push_back(where + ": the heading names " + std::to_string(words->parameters.size()) + " arguments, the member takes "
                    + std::to_string(member.arguments.size()));
                continue;
            }
            // A property skips the loop, as its heading has no parameters to index.
            for (std::size_t i = 0; is_method && i < member.arguments.size(); ++i) {
                Parameter p = words->parameters[i];
                auto table_type = type_of(member.arguments[i]);
                // Types are compared as text. With `string` in the table, `url` and `url: string`
                // pass and `url: number` is an error; with an opaque type any text is accepted,
                // but leaving it out is an error.
                if (is_opaque(table_type) && p.type.empty())
                    errors.push_back(where + ": argument `" + p.name + "` is a page value of any kind; give its type");
                else if (!is_opaque(table_type) && !p.type.empty() && p.type != table_type)
                    errors.push_back(where + ": argument `" + p.name + "` is `" + table_type + "` in the table, not `" + p.type + "`");
                if (p.type.empty())
                    p.type = table_type;
                r.parameters.push_back(std::move(p));
            }
            // The same rule for the result, which for a property is its own type. Type errors,
            // unlike a wrong argument list, leave the member in m_resolved.
            auto table_result = type_of(member.result);
            if (is_opaque(table_result) && words->result.empty())
                errors.push_back(where + ": the result is a page value of any kind; give its type after the heading's `:`");
            else if (!is_opaque(table_result) && !words->result.empty() && words->result != table_result)
                errors.push_back(where + ": the result is `" + table_result + "` in the table, not `" + words->result + "`");
            r.result = words->result.empty() ? table_result : words->result;
            resolved.members.push_back(std::move(r));
        }
        // The reverse direction: sections that matched no table member, such as one with a
        // misspelt name.
        for (auto const& words : prose->members) {
            if (std::find(seen.begin(), seen.end(), words.name) == seen.end())
                errors.push_back(prose->path + ":" + std::to_string(words.line) + ": `" + words.name + "` is not a member of "
                    + script_class.name() + "'s export table");
        }
        m_resolved.push_back(std::move(resolved));
    }
    for (auto const& event : m_events) {
        if (event.text.empty())
            errors.push_back("docs/api/events.md: event `" + event.name + "` has no words");
        if (event.payload.empty())
            errors.push_back("docs/api/events.md: event `" + event.name + "` needs its payload type (`## " + event.name + ": Type`)");
    }
    return errors;
}

// Does not look at the errors that check() returned, so the caller has to do that before using the
// result.
Reference ReferenceWriter::write() const
{
    Reference reference;
    reference.declarations = declaration_text();
    reference.markdown = markdown_text();
    for (auto const& c : m_resolved) {
        // A class without a path has no global name to put before the member. Class methods are
        // skipped below because they sit on the constructor, not on the object.
        if (c.exported.path.empty())
            continue;
        for (auto const& m : c.members) {
            if (m.kind != "class method")
                reference.members += c.exported.path + "." + m.name + "\n";
        }
    }
    return reference;
}

std::string ReferenceWriter::declaration_text() const
{
    std::string out;
    out += "// The page's `Pontis`, generated from the export tables and docs/api by\n"
           "// pontis_reference; edit those, not this file.\n\n";
    out += "declare namespace Pontis {\n";
    out += "    /** An event the shell dispatches; its payload is `data`. */\n"
           "    interface PageEvent<T> extends Event {\n        readonly data: T;\n    }\n\n";
    // The blocks go out before the interfaces and inside the namespace, so the members' types can
    // name them without a prefix.
    for (auto const& c : m_resolved) {
        for (auto const& block : c.prose->declarations)
            out += indent(block, "    ") + "\n";
    }
    for (auto const& c : m_resolved) {
        auto const& name = c.exported.script_class->name();
        // Class methods get an interface of their own because a page calls them on the object's
        // `constructor`: a class `Menu` with one gives `MenuConstructor`, and `Menu` a
        // `constructor` property of that type.
        bool has_class_methods = std::any_of(c.members.begin(), c.members.end(), [](auto const& m) { return m.kind == "class method"; });
        if (has_class_methods) {
            out += "    interface " + name + "Constructor {\n";
            for (auto const& m : c.members) {
                if (m.kind == "class method")
                    out += "        /** " + first_paragraph(m.text) + " */\n        " + m.name + "(" + parameter_list(m.parameters)
                        + "): " + m.result + ";\n";
            }
            out += "    }\n\n";
        }
        out += "    /** " + first_paragraph(c.prose->intro) + " */\n";
        out += "    interface " + name + " {\n";
        if (has_class_methods)
            out += "        readonly constructor: " + name + "Constructor;\n";
        for (auto const& m : c.members) {
            if (m.kind == "class method")
                continue;
            out += "        /** " + first_paragraph(m.text) + " */\n        ";
            if (m.kind == "method")
                out += m.name + "(" + parameter_list(m.parameters) + "): " + m.result + ";\n";
            else
                out += std::string(m.writable ? "" : "readonly ") + m.name + ": " + m.result + ";\n";
        }
        out += "    }\n\n";
    }
    // `Pontis` itself is the App object with the window, the main menu and the configured commands on it.
    out += "    /** The global `Pontis`: the application, with the window, the main menu and the commands the bundle's\n"
           "     * config.json lists under `plugins` (a command it does not list is absent). */\n";
    // Stays empty when no class has the path `Pontis`; Namespace is then printed without
    // `extends`.
    std::string base;
    for (auto const& c : m_resolved) {
        if (c.exported.path == "Pontis")
            base = c.exported.script_class->name();
    }
    out += "    interface Namespace" + (base.empty() ? std::string {} : " extends " + base) + " {\n";
    for (auto const& c : m_resolved) {
        auto const& path = c.exported.path;
        // The dot is part of the test, so the class at `Pontis` itself is not listed as a
        // property. It also makes substr(7) valid: `Pontis.Window` leaves `Window`.
        if (!path.starts_with("Pontis."))
            continue;
        out += "        readonly " + path.substr(7) + ": " + c.exported.script_class->name() + ";\n";
    }
    out += "    }\n";
    for (auto const& e : m_events)
        out += "\n    /** Payload of \"" + e.name + "\": " + first_paragraph(e.text) + " */\n    type " + event_type_name(e.name) + " = "
            + e.payload + ";\n";
    out += "}\n\ndeclare var Pontis: Pontis.Namespace;\n";
    // Events as overloads of the targets' addEventListener.
    for (std::string target : { "window", "document" }) {
        // These interfaces stand outside the namespace and merge with the DOM's own Window and
        // Document, so the overloads add to the existing ones. Out here the payload types need the
        // `Pontis.` prefix.
        std::string interface = target == "window" ? "Window" : "Document";
        out += "\ninterface " + interface + " {\n";
        for (auto const& e : m_events) {
            if (e.target != target)
                continue;
            auto type = event_type_name(e.name);
            out += "    addEventListener(type: \"" + e.name + "\", listener: (this: " + interface + ", event: Pontis.PageEvent<Pontis."
                + type + ">) => any, options?: boolean | AddEventListenerOptions): void;\n";
            // Removal takes EventListenerOptions, which has only `capture`, the one option that
            // counts when a listener is removed.
            out += "    removeEventListener(type: \"" + e.name + "\", listener: (this: " + interface + ", event: Pontis.PageEvent<Pontis."
                + type + ">) => any, options?: boolean | EventListenerOptions): void;\n";
        }
        out += "}\n";
    }
    return out;
}

std::string ReferenceWriter::markdown_text() const
{
    std::string out;
    out += "<!-- Generated by pontis_reference from the export tables and docs/api; edit those, not this file. -->\n\n";
    out += "# The Pontis API\n\n";
    out += "A page of a bundle's resources reaches the shell through the global `Pontis`. Its declarations for\n"
           "TypeScript and editors are in `types/pontis.d.ts`; reference them from a script with\n"
           "`/// <reference path=\"…/pontis.d.ts\" />`.\n\n";
    out += "## Objects\n\n";
    for (auto const& c : m_resolved) {
        auto const& name = c.exported.script_class->name();
        std::string where = c.exported.path.empty() ? name : "`" + c.exported.path + "`";
        out += "- [" + where + "](#" +
            [&] {
                // The link has to match the anchor a renderer makes from the heading `## name`,
                // which is in lower case: `MainMenu` gives `#mainmenu`.
                std::string anchor;
                for (char ch : name)
                    anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                return anchor;
            }()
            + ")" + (c.exported.configured ? " (when config.json lists `" + name + "` under `plugins`)" : "") + "\n";
    }
    out += "- [Events](#events)\n\n";
    for (auto const& c : m_resolved) {
        auto const& name = c.exported.script_class->name();
        out += "## " + name + "\n\n" + c.prose->intro + "\n\n";
        for (auto const& m : c.members) {
            // Class methods go by the class name even when the class has a path, as in
            // `Menu.constructor.create`; other members go by the path, or by the class name when
            // there is none.
            std::string owner = m.kind == "class method" ? name + ".constructor" : c.exported.path.empty() ? name : c.exported.path;
            out += "### `" + owner + "." + m.name;
            if (m.kind == "property")
                out += ": " + m.result + "`" + (m.writable ? "" : " (read only)") + "\n\n";
            else
                out += "(" + parameter_list(m.parameters) + "): " + m.result + "`\n\n";
            out += m.text + "\n\n";
        }
    }
    out += "## Events\n\n"
           "The shell dispatches these events; a listener receives the payload as the event's `data`.\n\n"
           "| event | dispatched on | `data` |\n|---|---|---|\n";
    for (auto const& e : m_events) {
        std::string payload = e.payload;
        for (std::size_t at; (at = payload.find('|')) != std::string::npos;)
            payload.replace(at, 1, "&#124;");
        out += "| `" + e.name + "` | `" + e.target + "` | `" + payload + "` |\n";
    }
    out += "\n";
    for (auto const& e : m_events)
        out += "### " + e.name + "\n\n" + e.text + "\n\n";
    out += m_guide;
    // The guide may be empty or lack a final newline; the text ends in one either way.
    if (!out.ends_with("\n"))
        out += "\n";
    return out;
}

}
