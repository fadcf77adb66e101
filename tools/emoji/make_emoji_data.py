#!/usr/bin/env python3
"""Writes assets/data/emoji_data.json for the chat's emoji picker.

The emoji and their order come from the Unicode emoji test file, the Chinese names from the CLDR
annotations (Debian packages unicode-data and unicode-cldr-core). Only fully-qualified emoji
without a skin-tone or hair-style modifier are taken, and only those with a Chinese name, so every
tooltip is in Chinese.

Usage: tools/emoji/make_emoji_data.py [--output assets/data/emoji_data.json]
"""

import argparse
import json
import os
import sys
import xml.etree.ElementTree as ET

EMOJI_TEST = "/usr/share/unicode/emoji/emoji-test.txt"
ANNOTATIONS = [
    "/usr/share/unicode/cldr/common/annotations/zh.xml",
    "/usr/share/unicode/cldr/common/annotationsDerived/zh.xml",
]

# Tab name -> the emoji-test groups it shows, in order.
CATEGORIES = [
    ("表情", ["Smileys & Emotion", "People & Body"]),
    ("动物", ["Animals & Nature"]),
    ("食物", ["Food & Drink"]),
    ("活动", ["Activities"]),
    ("旅行", ["Travel & Places"]),
    ("物品", ["Objects"]),
    ("符号", ["Symbols", "Flags"]),
]

# The first tab: a fixed set of everyday emoji (there is no usage history).
COMMON = [
    "😀", "😂", "🤣", "😊", "😍", "🥰", "😘", "😎", "🤔", "😅", "😭", "😡", "😱", "😴", "🥳", "😏",
    "🙄", "😳", "🤗", "🤭", "😉", "😋", "😜", "🤪", "😇", "🙃", "😬", "😢", "👍", "👎", "👌", "✌️",
    "👏", "🙏", "💪", "🤝", "👋", "❤️", "💔", "🔥", "✨", "🎉", "💯", "⭐", "🌹", "🎮", "🏆", "💰",
]

MODIFIERS = {chr(c) for c in range(0x1F3FB, 0x1F400)} | {chr(c) for c in range(0x1F9B0, 0x1F9B4)}


def read_names():
    names = {}
    for path in ANNOTATIONS:
        for node in ET.parse(path).getroot().iter("annotation"):
            if node.get("type") == "tts" and node.text:
                names.setdefault(node.get("cp"), node.text.strip())
    return names


def chinese_name(emoji, names):
    return names.get(emoji) or names.get(emoji.replace("\ufe0f", ""))


def read_groups():
    groups = {}
    group = None
    with open(EMOJI_TEST, encoding="utf-8") as f:
        for line in f:
            if line.startswith("# group:"):
                group = line.split(":", 1)[1].strip()
                groups.setdefault(group, [])
                continue
            if not line.strip() or line.startswith("#"):
                continue
            codes, rest = line.split(";", 1)
            if rest.split("#", 1)[0].strip() != "fully-qualified":
                continue
            emoji = "".join(chr(int(c, 16)) for c in codes.split())
            # Skin-tone and hair variants would multiply the grid; the plain emoji stands for them.
            if any(ch in MODIFIERS for ch in emoji):
                continue
            groups[group].append(emoji)
    return groups


def build():
    names = read_names()
    groups = read_groups()
    data = {"常用": [{"emoji": e, "name": chinese_name(e, names)} for e in COMMON]}
    missing = [e for e in data["常用"] if not e["name"]]
    if missing:
        sys.exit(f"no Chinese name for the common emoji {missing}")
    for category, sources in CATEGORIES:
        entries = []
        for group in sources:
            for emoji in groups[group]:
                name = chinese_name(emoji, names)
                if name:
                    entries.append({"emoji": emoji, "name": name})
        data[category] = entries
    return data


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser()
    parser.add_argument("--output", default=os.path.join(root, "assets", "data", "emoji_data.json"))
    args = parser.parse_args()
    data = build()
    # One entry per line keeps the file readable and its diffs small.
    categories = []
    for category, entries in data.items():
        lines = ",\n".join("  " + json.dumps(e, ensure_ascii=False) for e in entries)
        categories.append(f" {json.dumps(category, ensure_ascii=False)}: [\n{lines}\n ]")
    with open(args.output, "w", encoding="utf-8") as f:
        f.write("{\n" + ",\n".join(categories) + "\n}\n")
    json.loads(open(args.output, encoding="utf-8").read())
    for category, entries in data.items():
        print(f"{category}: {len(entries)}")


if __name__ == "__main__":
    main()
