#!/usr/bin/env python3
"""Writes assets/content/desktop_daily_quotes.json: 365 quotations copied
from the Tang and Song poem collections of Debian's fortunes-zh package
(the files tang300 and song100, UTF-8 with terminal colour codes, one poem
per record: the title in 《》, the poet, then the poem's lines).

A quotation is a whole short poem (two lines) or one complete sentence of a
longer one (the lines up to a full stop, question or exclamation mark), at
most 50 code points, copied character for character. Its source is the poet
followed by the poem's title in 《》; its category is a theme word chosen by
the keyword rules below. One quotation per poem; the 365 of the most fitting
themes are kept, in an order that mixes poets and themes.

    sudo apt-get install fortunes-zh
    python3 tools/make_daily_quotes.py [output file]
"""

import hashlib
import json
import re
import sys
from pathlib import Path

FORTUNES = Path("/usr/share/games/fortunes")
COLLECTIONS = ("tang300", "song100")
COUNT = 365
MAX_LENGTH = 50

# Theme words by priority: a quotation takes the first with a keyword (a
# regular expression) in its text.
CATEGORIES = (
    ("读书", ("读", "诗书", "书卷", "万卷", "书册", "书堂")),
    ("写作", ("诗", "文章", "笔", "赋", "吟", "句", "墨", "文藻")),
    ("书信", ("家书", "音书", "乡书", "寄书", "传书", "一纸书", "鱼书", "书报", "几封书")),
    ("志向", ("志", "壮士", "英雄", "功名", "丹心")),
    ("时光", ("光阴", "岁月", "华年", "少年", "白发", "白首", "古今", "十年", "百年", "年年", "岁岁")),
    ("思乡", ("故乡", "乡心", "望乡", "乡关", "乡思", "乡泪", "故园", "故国", "思归", "归心", "归期", "思亲")),
    ("离别", ("别", "相送", "送客", "送君", "离人", "离故")),
    ("边塞", ("塞上", "出塞", "关山", "征人", "征战", "长征", "胡马", "胡尘", "胡虏", "沙场", "戍", "三边", "穷边", "边草")),
    ("山水", ("青山", "山中", "山色", "空山", "千山", "山水", "江", "湖", "溪", "峰", "白云", "流水")),
    # The moon, not a month.
    ("明月", ("明月", r"(?<![一二三四五六七八九十正腊日])月")),
    ("四时", ("春", "夏", "秋", "冬", "雪", "雨")),
    ("花木", ("花", "柳", "竹", "松", "草")),
    ("饮酒", ("酒",)),
)
FALLBACK_CATEGORY = "抒怀"

# Names and lines that the collections misprint, found when the selection
# was read against the received texts: left out rather than mended, so that
# every quotation stays a copy of the package.
MISPRINTED_POETS = ("韩翎", "沈全期", "张藉", "卢伦", "刘脊虚")
MISPRINTED_TITLES = ("暑中杂咏",)
MISPRINTED_LINES = (
    "戌",  # for 戍, the border garrison, in every line that has it
    "中垢北望",
    "萎蒿",
    "浑手泪",
    "戃恍",
    "融千峰",
    "白头吟若",
    "忽视人",
    "向江姑",
    "十月七八死",
    "瘴烟滕",
    "丹桔",
    "照夕峰",
    "纹身地",
)

COLOUR_CODE = re.compile(r"\x1b\[[0-9;]*m")
# One line of verse: Chinese characters ending in a punctuation mark. A
# section heading ("其一"), prose notes or Latin text keep a poem out.
VERSE_LINE = re.compile(r"[\u3400-\u9fff\U00020000-\U0002ffff，。？！；：、“”‘’]*[，。？！；：]")
SENTENCE_END = ("。", "？", "！")
VERSE_BREAK = ("，", "；", "：")
# The collections' title separator, written as the Chinese interpunct.
TITLE_SEPARATOR = {"\u30fb": "\u00b7"}


def records(path):
    text = COLOUR_CODE.sub("", path.read_text(encoding="utf-8"))
    record = []
    for line in text.split("\n"):
        # Some separators carry trailing spaces.
        if line.strip() == "%":
            if record:
                yield record
            record = []
        else:
            record.append(line)
    if any(line.strip() for line in record):
        yield record


def poem(record):
    """(poet, title, lines), or None for a record that is not one plain poem."""
    if len(record) < 3:
        return None
    heading = re.fullmatch(r"(?:题目:)?《(.+)》", record[0].strip())
    byline = re.fullmatch(r"作者[:：]([^（(〔]+)(?:[（(〔].*)?", record[1].strip())
    if heading is None or byline is None:
        return None
    title, poet = heading.group(1), byline.group(1).strip()
    # A preface in prose, several poems under one title, or Latin punctuation.
    if ("并序" in title or "《" in title or re.search(r"[\x00-\x7f]", title) or poet in MISPRINTED_POETS
            or title in MISPRINTED_TITLES):
        return None
    lines = [line.strip() for line in record[2:] if line.strip()]
    if not lines or not all(VERSE_LINE.fullmatch(line) for line in lines):
        return None
    for old, new in TITLE_SEPARATOR.items():
        title = title.replace(old, new)
    return poet, title, lines


def sentences(lines):
    """The poem's complete sentences, each the run of lines up to its end mark."""
    found, current = [], []
    for line in lines:
        current.append(line)
        if line.endswith(SENTENCE_END):
            found.append("".join(current))
            current = []
    return found


def quotable(text):
    """A couplet at least, within the length, with no misprinted line."""
    return (len(text) <= MAX_LENGTH and text.endswith(SENTENCE_END) and any(mark in text for mark in VERSE_BREAK)
            and not any(misprint in text for misprint in MISPRINTED_LINES))


def category_rank(text):
    for rank, (_, keywords) in enumerate(CATEGORIES):
        if any(re.search(keyword, text) for keyword in keywords):
            return rank
    return len(CATEGORIES)


def category_name(rank):
    return CATEGORIES[rank][0] if rank < len(CATEGORIES) else FALLBACK_CATEGORY


def quotation(lines):
    """The poem's quotation as (theme rank, text), or None when none fits."""
    whole = "".join(lines)
    # A short poem whole: two lines, each a complete couplet.
    if len(lines) == 2 and all(quotable(line) for line in lines) and quotable(whole):
        return category_rank(whole), whole
    fitting = [text for text in sentences(lines) if quotable(text)]
    if not fitting:
        return None
    # The first sentence of the best theme.
    rank, _, text = min((category_rank(text), index, text) for index, text in enumerate(fitting))
    return rank, text


def main():
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else (
        Path(__file__).resolve().parent.parent / "assets/content/desktop_daily_quotes.json")
    candidates, seen = [], set()
    for order, record in enumerate(record for name in COLLECTIONS for record in records(FORTUNES / name)):
        parsed = poem(record)
        if parsed is None:
            continue
        chosen = quotation(parsed[2])
        if chosen is None or chosen[1] in seen:
            continue
        seen.add(chosen[1])
        poet, title, _ = parsed
        candidates.append((chosen[0], order, {
            "text": chosen[1],
            "author": poet,
            "source": f"{poet}《{title}》",
            "category": category_name(chosen[0]),
        }))
    if len(candidates) < COUNT:
        sys.exit(f"only {len(candidates)} poems give a quotation; {COUNT} are needed")
    kept = [entry for _, _, entry in sorted(candidates, key=lambda c: (c[0], c[1]))[:COUNT]]
    # A hash of the text gives an order that does not follow the collections' poets.
    kept.sort(key=lambda entry: hashlib.sha256(entry["text"].encode("utf-8")).hexdigest())
    output.parent.mkdir(parents=True, exist_ok=True)
    with output.open("w", encoding="utf-8") as out:
        json.dump(kept, out, ensure_ascii=False, indent=2)
        out.write("\n")
    print(f"{output}: {len(kept)} quotations from {len(candidates)} poems")


if __name__ == "__main__":
    main()
