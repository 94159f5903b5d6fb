# shellcheck shell=bash
# Sourced by e2e.sh: defines run_case.
#
# Text of every kind reaches the page whole through File.read and a Task's
# captured output: ASCII, Latin-1, wider characters, zero bytes, a byte
# order mark, ill-formed UTF-8 (refused by File.read, replaced by U+FFFD in
# a Task's output), sequences cut where a Task's output is split into
# chunks, and large files. The page describes each string (length,
# sums of its code units, the units of short ones) and the runner compares
# with what Python's UTF-8 decoder makes of the same bytes; the large ones
# are written back and must equal the files byte for byte.

bulk_files() {
    python3 - "$1" <<'PY'
import json, os, random, sys
from array import array

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
rng = random.Random(7)
letters = b'abcdefghijklmnopqrstuvwxyz0123456789 \n'
wide = ['é', 'ß', 'Ω', '中', '語', '😀', '∑', '\u00a0', '\ufeff']
mixed = ''.join(rng.choice(wide) if rng.random() < 0.05 else chr(rng.choice(letters)) for _ in range(1 << 20))
cases = [
    ('ascii', b'hello, world\n', False),
    ('latin1', 'café naïve ÿ'.encode(), False),
    ('wide', '中文 😀 ∑'.encode(), False),
    ('empty', b'', False),
    ('nul', b'a\0b\0', False),
    ('bom', b'\xef\xbb\xbfbom', False),
    ('invalid', b'ok\xff\xfeend', False),
    ('overlong', b'\xc0\x80x', False),
    ('truncated', b'x\xe2\x82', False),
    ('surrogate', b'\xed\xa0\x80z', False),
    ('big-ascii', bytes(rng.choice(letters) for _ in range(1 << 20)) * 24, True),
    ('big-mixed', mixed.encode() * 10, True),
    # A Task's output arrives in chunks of 8 MiB: sequences cut by a chunk's
    # end, an ill-formed one right there, and outputs of whole chunks.
    ('chunk-cut', b'a' * ((8 << 20) - 1) + 'é'.encode() + b'\xffz' + '😀'.encode(), False),
    ('chunk-cut-ill', b'a' * ((8 << 20) - 2) + b'\xe2\x82z' + b'b' * ((8 << 20) - 3) + b'\xf0\x9f\x98', False),
    ('chunk-whole', b'x' * (8 << 20), False),
    ('chunks-whole', b'y' * (16 << 20), False),
]

def describe(text):
    if text is None:
        return 'undefined'
    units = array('H', text.encode('utf-16-le'))
    out = '%d:%d:%d' % (len(units), sum(units), sum(units[::7]))
    if len(units) <= 64:
        out += ':' + '.'.join('%x' % u for u in units)
    return out

def strict(data):
    try:
        return data.decode('utf-8')
    except UnicodeDecodeError:
        return None

page = []
with open(os.path.join(folder, 'expected'), 'w') as expected:
    for name, data, back in cases:
        path = os.path.join(folder, name)
        with open(path, 'wb') as f:
            f.write(data)
        page.append({'name': name, 'path': path, 'back': back})
        expected.write('%s read %s\n' % (name, describe(strict(data))))
        expected.write('%s task %s\n' % (name, describe(data.decode('utf-8', 'replace'))))
print('var bulkCases = %s;' % json.dumps(page))
PY
}

run_case() {
    local app="$work/bulk-bundle" files="$work/files"
    cp -r "$case_dir/bundle" "$app"
    bulk_files "$files" >"$app/resources/public/cases.js" || { fail "cannot make the files"; return; }
    start_host "$app"
    wait_line 'E2E bulk done' 240
    local name way description got
    while read -r name way description; do
        got="$(grep -oE "E2E bulk $name $way [^ ]+" "$host_log" | head -n 1 | cut -d' ' -f5)"
        if [ "$got" = "$description" ]; then
            say "ok: $name through $way: ${description:0:60}"
        else
            fail "$name through $way: the page got ${got:-nothing}, expected $description"
        fi
    done <"$files/expected"
    for name in big-ascii big-mixed; do
        for way in read task; do
            if cmp -s "$files/$name" "$files/$name.$way-back"; then
                say "ok: $name through $way written back byte for byte"
            else
                fail "$name through $way: the page's string written back differs from the file"
            fi
        done
    done
    host_alive || fail "the shell ended"
    stop_host
}
