#pragma once

// Pontis.File: whole-file writes and reads in three content types, tests,
// folders, copies and moves, digests, background reads, folder pruning and
// the clipboard image as a PNG file.

#include "bridge/export_table.h"
#include "bridge/script_value.h"
#include "commands/page/command.h"
#include "foundation/maybe.h"
#include "foundation/value.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pontis::commands {

class File : public Command {
    PONTIS_SCRIPT_CLASS
public:
    explicit File(std::shared_ptr<PageController> const& controller);

    // writeFile:withData:andType:withCallback:
    void write_file(Text path, bridge::ScriptValue data, Text type, bridge::ScriptValue callback);
    // readFile:ofType:
    bridge::ScriptValue read_file(Text path, Text type);
    bool exists(Text path);
    void create_directory(Text path);
    Text get_file_hash(Text path);
    // getFileHashAsync:withCallback:
    void get_file_hash_async(Text path, bridge::ScriptValue callback);
    // readFileAsync:withCallback:
    void read_file_async(Text path, bridge::ScriptValue callback);
    // cleanFolder:leaveCount:
    void clean_folder(Text path, double count);
    double image_from_clipboard_size();
    // copy:toPath:, move:toPath:
    void copy_to_path(Text from, Text to);
    void move_to_path(Text from, Text to);

    // Where image_from_clipboard_size writes, or empty without a bundle.
    static std::string clipboard_image_path();

private:
    bool accepts(Text const& type) const;
    // Runs `work` on the background queue, then calls the callback with its
    // result on the main thread; `wait` makes the worker wait for that call.
    void deliver_from_background(bridge::ScriptValue callback, std::function<Value()> work, bool wait);
    // The same for work whose result is made into script values there.
    using Arguments = std::function<std::vector<JSValueRef>(JSContextRef)>;
    void deliver_from_background(bridge::ScriptValue callback, std::function<Arguments()> work, bool wait);

    std::vector<std::string> m_accepted_types;
};

}
