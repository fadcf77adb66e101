#!/usr/bin/env python3
"""Rejects a capturing lambda or a braced list inside a co_await operand, and a coroutine that takes a
parameter by reference.

GCC 12 destroys such temporaries twice when the coroutine resumes; build them in a local first. A reference
parameter dangles after the first suspension when the caller passed a temporary.
Usage: lint_co_await.py FILE...  Prints file:line: rule for every hit, exits 1 if any.
"""
import re
import sys

RULE = "capturing lambda or braced list inside a co_await operand (build it in a local first)"
OPEN = {"(": ")", "[": "]", "{": "}"}
CLOSE = set(OPEN.values())
PARAM_RULE = "coroutine parameter by reference (take it by value, or a pointer to what cannot be copied)"


def blank_comments_and_literals(text):
    """Replaces comments, string and character literals with spaces, keeping line breaks."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():
                # digit separator (1'000)
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else " " * (j - i))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def previous_significant(code, i):
    j = i - 1
    while j >= 0 and code[j].isspace():
        j -= 1
    return code[j] if j >= 0 else ""


def matching(code, i):
    """Index just past the bracket that closes the one at i."""
    depth = 0
    for j in range(i, len(code)):
        if code[j] in OPEN:
            depth += 1
        elif code[j] in CLOSE:
            depth -= 1
            if depth == 0:
                return j + 1
    return len(code)


def operand_end(code, start):
    """End of the expression a co_await at `start` applies to (a conservative over-estimate)."""
    depth = 0
    j = start
    n = len(code)
    while j < n:
        c = code[j]
        if c in OPEN:
            depth += 1
        elif c in CLOSE:
            if depth == 0:
                return j
            depth -= 1
        elif depth == 0:
            if c in ";,?":
                return j
            if c == ":" and not code.startswith("::", j) and code[j - 1] != ":":
                return j
            if code.startswith("&&", j) or code.startswith("||", j):
                return j
        j += 1
    return n


def offences(code, start, end):
    """Positions of capturing lambdas and braced lists in code[start:end]."""
    found = []
    j = start
    while j < end:
        c = code[j]
        if c == "[":
            prev = previous_significant(code, j)
            is_subscript = prev.isalnum() or prev in "_)]"
            close = matching(code, j)
            if not is_subscript:
                captures = code[j + 1 : close - 1].strip()
                if captures:
                    found.append(j)
                # Skip the lambda's parameters, specifiers and body: its insides are its own.
                k = close
                while k < end and (code[k].isspace() or code[k] not in "{;"):
                    if code[k] in "([":
                        k = matching(code, k)
                    else:
                        k += 1
                if k < end and code[k] == "{":
                    j = matching(code, k)
                    continue
            j = close
            continue
        if c == "{":
            found.append(j)
            j = matching(code, j)
            continue
        j += 1
    return found


def top_level_parameters(text):
    """The parameters of a list, split at the commas outside brackets and template arguments."""
    params, depth, current = [], 0, []
    for c in text:
        if c in "([{<":
            depth += 1
        elif c in ")]}>":
            depth -= 1
        if c == "," and depth == 0:
            params.append("".join(current))
            current = []
        else:
            current.append(c)
    params.append("".join(current))
    return [p.strip() for p in params if p.strip()]


def reference_parameters(code):
    """Lines of coroutines (a body with co_await, co_return or co_yield) taking a parameter by reference."""
    hits = []
    # A named function returning QCoro::Task, or a lambda declared "-> QCoro::Task<...>".
    for m in re.finditer(r"\bQCoro::Task\b", code):
        j = m.end()
        if j < len(code) and code[j] == "<":
            depth = 0
            while j < len(code):
                depth += {"<": 1, ">": -1}.get(code[j], 0)
                j += 1
                if depth == 0:
                    break
        before = code[: m.start()].rstrip()
        if before.endswith("->"):
            close = before.rfind(")")
            if close < 0:
                continue
            depth, k = 0, close
            while k >= 0:
                depth += {")": 1, "(": -1}.get(code[k], 0)
                if depth == 0:
                    break
                k -= 1
            open_paren, params_end, body = k, close, j
        else:
            name = re.match(r"\s+(?:[A-Za-z_]\w*::)*~?[A-Za-z_]\w*\s*\(", code[j:])
            if not name:
                continue
            open_paren = j + name.end() - 1
            params_end = matching(code, open_paren) - 1
            body = params_end + 1
        # Only a definition: the next of "{" or ";" after the list is "{".
        k = body
        while k < len(code) and code[k] not in "{;":
            k = matching(code, k) if code[k] in "([" else k + 1
        if k >= len(code) or code[k] != "{":
            continue
        if not re.search(r"\bco_(await|return|yield)\b", code[k : matching(code, k)]):
            continue
        for param in top_level_parameters(code[open_paren + 1 : params_end]):
            if re.search(r"&", re.sub(r"<[^<>]*>|\([^()]*\)", "", param)):
                hits.append(code.count("\n", 0, open_paren) + 1)
                break
    return hits


def lint(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        code = blank_comments_and_literals(f.read())
    hits = []
    for m in re.finditer(r"\bco_await\b", code):
        start = m.end()
        end = operand_end(code, start)
        for pos in offences(code, start, end):
            hits.append((code.count("\n", 0, pos) + 1, RULE))
    hits.extend((line, PARAM_RULE) for line in reference_parameters(code))
    return sorted(set(hits))


def main(paths):
    failed = False
    for path in paths:
        for line, rule in lint(path):
            print(f"{path}:{line}: {rule}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
