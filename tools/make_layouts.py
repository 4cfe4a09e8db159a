#!/usr/bin/env python3
"""Writes the shipped keyboard layout files, data/layouts/<name>.xml.

Each model is a full-size keyboard drawn on a picture of about 1000 x 330 pixels. Keys are
described row by row in key units (u); the generator turns them into pixel rectangles, gives
every key a unique key_index in row order and its cell in the lighting grid (row, column in
row order), and writes the "menu", "function", "firmware" and "light" elements.

Run it after changing a model: tools/make_layouts.py [output folder]
"""
import os
import sys
from xml.sax.saxutils import quoteattr

UNIT = 43          # pixels per key unit
GAP = 3            # pixels between keys
MARGIN_X, MARGIN_Y = 14, 12
PICTURE_W, PICTURE_H = 1000, 330

# (code, name, description, width in u[, icon]); code None is a gap of that width.
def k(code, name, desc, w=1.0, icon=None):
    return (code, name, desc, w, icon)

def gap(w):
    return (None, None, None, w, None)

FUNCTION_ROW = ([k(0x29, "Esc", "Escape"), gap(1)] +
                [k(0x3A + i, "F%d" % (i + 1), "F%d" % (i + 1)) for i in range(4)] + [gap(0.5)] +
                [k(0x3E + i, "F%d" % (i + 5), "F%d" % (i + 5)) for i in range(4)] + [gap(0.5)] +
                [k(0x42 + i, "F%d" % (i + 9), "F%d" % (i + 9)) for i in range(4)] + [gap(0.25)] +
                [k(0x46, "PrtSc", "Print Screen"), k(0x47, "ScrLk", "Scroll Lock"),
                 k(0x48, "Pause", "Pause Break")])

NUMBER_ROW = ([k(0x35, "`", "Grave accent")] +
              [k(0x1E + i, str((i + 1) % 10), "Digit %d" % ((i + 1) % 10)) for i in range(10)] +
              [k(0x2D, "-", "Minus"), k(0x2E, "=", "Equals"), k(0x2A, "Backspace", "Backspace", 2),
               gap(0.25), k(0x49, "Ins", "Insert"), k(0x4A, "Home", "Home"), k(0x4B, "PgUp", "Page Up"),
               gap(0.25), k(0x53, "Num", "Num Lock"), k(0x54, "/", "Keypad divide"),
               k(0x55, "*", "Keypad multiply"), k(0x56, "-", "Keypad subtract")])

def letters(s):
    return [k(0x04 + ord(c) - ord("A"), c, "Letter " + c) for c in s]

NAV_2 = [gap(0.25), k(0x4C, "Del", "Delete"), k(0x4D, "End", "End"), k(0x4E, "PgDn", "Page Down"),
         gap(0.25), k(0x5F, "7", "Keypad 7"), k(0x60, "8", "Keypad 8"), k(0x61, "9", "Keypad 9"),
         k(0x57, "+", "Keypad add")]
NUM_3 = [gap(3.5), k(0x5C, "4", "Keypad 4"), k(0x5D, "5", "Keypad 5"), k(0x5E, "6", "Keypad 6")]
NUM_4 = [gap(1.25), k(0x52, "", "Up arrow", 1, "keyicon\\up.png"), gap(1.25),
         k(0x59, "1", "Keypad 1"), k(0x5A, "2", "Keypad 2"), k(0x5B, "3", "Keypad 3"),
         k(0x58, "Enter", "Keypad Enter")]
BOTTOM_ROW = [k(0xE0, "Ctrl", "Left Ctrl", 1.25), k(0xE3, "", "Left Windows", 1.25, "keyicon\\win.png"),
              k(0xE2, "Alt", "Left Alt", 1.25), k(0x2C, "", "Space", 6.25),
              k(0xE6, "Alt", "Right Alt", 1.25), k(0xAF, "Fn", "Function", 1.25),
              k(0x65, "Menu", "Application", 1.25), k(0xE4, "Ctrl", "Right Ctrl", 1.25), gap(0.25),
              k(0x50, "", "Left arrow", 1, "keyicon\\left.png"),
              k(0x51, "", "Down arrow", 1, "keyicon\\down.png"),
              k(0x4F, "", "Right arrow", 1, "keyicon\\right.png"), gap(0.25),
              k(0x62, "0", "Keypad 0", 2), k(0x63, ".", "Keypad decimal")]

# Keys that span two rows (keypad + and Enter, ISO Enter) are drawn two units tall.
TALL = {0x57, 0x58}

ANSI_ROWS = [
    FUNCTION_ROW,
    NUMBER_ROW,
    [k(0x2B, "Tab", "Tab", 1.5)] + letters("QWERTYUIOP") +
    [k(0x2F, "[", "Left bracket"), k(0x30, "]", "Right bracket"), k(0x31, "\\", "Backslash", 1.5)] + NAV_2,
    [k(0x39, "Caps", "Caps Lock", 1.75)] + letters("ASDFGHJKL") +
    [k(0x33, ";", "Semicolon"), k(0x34, "'", "Quote"), k(0x28, "Enter", "Enter", 2.25)] + NUM_3,
    [k(0xE1, "Shift", "Left Shift", 2.25)] + letters("ZXCVBNM") +
    [k(0x36, ",", "Comma"), k(0x37, ".", "Period"), k(0x38, "/", "Slash"),
     k(0xE5, "Shift", "Right Shift", 2.75)] + NUM_4,
    BOTTOM_ROW,
]

ISO_ROWS = [
    FUNCTION_ROW,
    NUMBER_ROW,
    [k(0x2B, "Tab", "Tab", 1.5)] + letters("QWERTYUIOP") +
    # The ISO Enter spans two rows; its rectangle is the lower, narrower part.
    [k(0x2F, "[", "Left bracket"), k(0x30, "]", "Right bracket"), gap(0.25), k(0x28, "Enter", "Enter", 1.25)] + NAV_2,
    [k(0x39, "Caps", "Caps Lock", 1.75)] + letters("ASDFGHJKL") +
    [k(0x33, ";", "Semicolon"), k(0x34, "'", "Quote"), k(0x32, "#", "Non-US hash", 1.0)] +
    [gap(1.25)] + NUM_3,
    [k(0xE1, "Shift", "Left Shift", 1.25), k(0x64, "\\", "Non-US backslash")] + letters("ZXCVBNM") +
    [k(0x36, ",", "Comma"), k(0x37, ".", "Period"), k(0x38, "/", "Slash"),
     k(0xE5, "Shift", "Right Shift", 2.75)] + NUM_4,
    BOTTOM_ROW,
]
ISO_TALL = TALL | {0x28}

# Light modes: (language text id of the name, mode number, attribute bits).
LIGHT_MODES = [
    (900, 1, 0x001 | 0x010 | 0x020),          # static colour with picker
    (901, 2, 0x001 | 0x002 | 0x040),          # breathing, colour choice A
    (902, 3, 0x001 | 0x002 | 0x004 | 0x040),  # wave left/right
    (903, 4, 0x001 | 0x002 | 0x008 | 0x080),  # rain up/down, colour choice B
    (904, 5, 0x001 | 0x002 | 0x010 | 0x020),  # ripple with picker
    (905, 6, 0x001 | 0x002 | 0x080),          # reactive, colour choice B
    (906, 7, 0x001 | 0x002),                  # spectrum cycle
    (907, 8, 0x100 | 0x001),                  # per-key colour list
    (908, 9, 0x200),                          # music rhythm (hidden on wireless links)
    (909, 10, 0x400 | 0x001),                 # screen colour sync
    (910, 11, 0x800 | 0x001),                 # six areas
    (911, 0, 0x000),                          # lights off
]

MODELS = [
    # name, rows, tall keys, firmware (version, file, url)
    ("ka1_ansi", ANSI_ROWS, TALL, ("1.0.2", "ka1_fw_update.exe", "https://update.keymora.example.com/firmware/ka1/")),
    ("kb1_ansi", ANSI_ROWS, TALL, ("2.1.0", "kb1_fw_update.exe", "https://update.keymora.example.com/firmware/kb1/")),
    ("kb2_iso", ISO_ROWS, ISO_TALL, ("2.0.4", "kb2_fw_update.exe", "https://update.keymora.example.com/firmware/kb2/")),
]


def row_top(row):
    # The function row stands half a unit apart from the main block.
    return MARGIN_Y + row * UNIT + (UNIT // 2 if row > 0 else 0)


def layout_keys(rows, tall):
    keys = []
    for r, row in enumerate(rows):
        x = 0.0
        col = 0
        for code, name, desc, w, icon in row:
            if code is None:
                x += w
                continue
            left = MARGIN_X + round(x * UNIT)
            width = round(w * UNIT) - GAP
            height = (2 * UNIT if code in tall else UNIT) - GAP
            keys.append(dict(code=code, name=name, desc=desc, icon=icon, row=r, col=col,
                             rect=(left, row_top(r), width, height)))
            x += w
            col += 1
    for i, key in enumerate(keys):
        key["index"] = i
    return keys


def write_model(folder, name, rows, tall, firmware):
    keys = layout_keys(rows, tall)
    assert len(keys) < 110, name
    assert len({key["code"] for key in keys}) == len(keys), name
    cols = max(key["col"] for key in keys) + 1
    assert cols <= 32
    for key in keys:
        l, t, w, h = key["rect"]
        assert l >= 0 and t >= 0 and l + w <= PICTURE_W and t + h <= PICTURE_H, (name, key)
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<device.info>",
           '\t<menu macro="1" light_mode="1"/>',
           '\t<function sleep_time="1"/>',
           "\t<firmware version=%s file=%s url=%s/>" % tuple(quoteattr(v) for v in firmware),
           '\t<light rgb_keyboard="1" default_mode="3" default_brightness="4" default_speed="3" '
           'brightness_max="4" speed_max="4">']
    for text_id, mode, attribute in LIGHT_MODES:
        out.append('\t\t<info name="%d" mode="%d" attribute="%d"/>' % (text_id, mode, attribute))
    out.append("\t</light>")
    out.append('\t<Keyboard xpos="140" ypos="210" width="%d" height="%d" image="%s.png" '
               'row_count="%d" col_count="%d">' % (PICTURE_W, PICTURE_H, name, len(rows), cols))
    out.append("\t\t<KeyItems>")
    for key in keys:
        attrs = [("code", "%X" % key["code"]), ("name", key["name"]), ("desc", key["desc"]),
                 ("key_index", str(key["index"])), ("light_index", str(key["index"]))]
        if key["icon"]:
            attrs.append(("icon", key["icon"]))
        attrs.append(("row_col", "%d,%d" % (key["row"], key["col"])))
        attrs.append(("rect", "#".join(str(v) for v in key["rect"])))
        out.append("\t\t\t<key %s/>" % " ".join("%s=%s" % (a, quoteattr(v)) for a, v in attrs))
    out += ["\t\t</KeyItems>", "\t</Keyboard>", "</device.info>", ""]
    with open(os.path.join(folder, name + ".xml"), "w", encoding="utf-8", newline="\r\n") as f:
        f.write("\n".join(out))
    return len(keys)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data", "layouts")
    os.makedirs(folder, exist_ok=True)
    for name, rows, tall, firmware in MODELS:
        print("%s: %d keys" % (name, write_model(folder, name, rows, tall, firmware)))


if __name__ == "__main__":
    main()
