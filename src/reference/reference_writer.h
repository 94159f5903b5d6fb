#pragma once

// Writes the page's reference, the TypeScript declarations and the list of
// members, from the export tables and the words of docs/api. Every member
// must have words and every type the tables cannot know must be given there;
// what is missing or left over is an error naming the file and line.

#include "reference/member_prose.h"

#include <span>
#include <string>
#include <vector>

namespace pontis::bridge {
class ScriptClass;
}

namespace pontis::reference {

struct ExportedClass {
    bridge::ScriptClass const* script_class;
    // Where the page finds it: "Pontis", "Pontis.Window", or empty for
    // classes the page receives from other members.
    std::string path;
    // A configured command: present only when the bundle's plugins list it.
    bool configured { false };
};

struct EventProse {
    std::string name;
    std::string target;
    std::string payload;
    std::string text;
};

struct Reference {
    std::string declarations; // types/pontis.d.ts
    std::string markdown;     // docs/API.md
    std::string members;      // one "Object.member" a line, as a page enumerates them
};

class ReferenceWriter {
public:
    ReferenceWriter(std::vector<ExportedClass> classes, std::vector<ClassProse> prose, std::vector<EventProse> events, std::string guide);

    // Empty when every member has its words and types.
    std::vector<std::string> check();
    Reference write() const;

private:
    struct Resolved {
        std::string name;
        std::string kind; // method, property, class method
        bool writable { false };
        std::vector<Parameter> parameters;
        std::string result;
        std::string text;
    };
    struct ResolvedClass {
        ExportedClass exported;
        ClassProse const* prose { nullptr };
        std::vector<Resolved> members;
    };

    std::string declaration_text() const;
    std::string markdown_text() const;

    std::vector<ExportedClass> m_classes;
    std::vector<ClassProse> m_prose;
    std::vector<EventProse> m_events;
    std::string m_guide;
    std::vector<ResolvedClass> m_resolved;
};

}
