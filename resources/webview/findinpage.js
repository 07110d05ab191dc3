// Find in page: whole words, match case, stepping through matches and
// marking all of them. It runs in the program's own script world, so the
// page cannot see or replace it; both share only the document.
var __taliroFind = __taliroFind || (function () {
    'use strict';

    // Start of the last match in the page's text; null starts at the top.
    let lastStart = null;
    const wordChar = /[\p{L}\p{N}_]/u;
    const skipped = new Set(['SCRIPT', 'STYLE', 'NOSCRIPT', 'TEMPLATE', 'TITLE']);

    function blockOf(node, cache) {
        let element = node.parentElement;
        while (element && element !== document.body) {
            let block = cache.get(element);
            if (block === undefined) {
                const display = getComputedStyle(element).display;
                block = !display.startsWith('inline') && display !== 'contents';
                cache.set(element, block);
            }
            if (block)
                return element;
            element = element.parentElement;
        }
        return element;
    }

    // Between blocks and at line breaks: a character that is neither part of
    // a word nor a blank, so no match runs over it.
    const separator = '\u0000';
    const breaking = new Set(['BR', 'IMG', 'HR']);

    function isRendered(element) {
        return element.getClientRects().length > 0 || getComputedStyle(element).display === 'contents';
    }

    // The text the page shows, as one string: hidden text is left out, and a
    // separator stands where a text run changes block or a line break lies
    // between two runs, so words of two lines never run together.
    function pageText() {
        const root = document.body || document.documentElement;
        const runs = [];
        let text = '';
        if (!root)
            return { runs, text };
        const cache = new Map();
        const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT, {
            acceptNode(node) {
                if (node.nodeType === Node.ELEMENT_NODE) {
                    if (skipped.has(node.tagName) || !isRendered(node))
                        return NodeFilter.FILTER_REJECT;
                    return breaking.has(node.tagName) ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_SKIP;
                }
                const parent = node.parentElement;
                if (!parent || getComputedStyle(parent).visibility !== 'visible')
                    return NodeFilter.FILTER_REJECT;
                return NodeFilter.FILTER_ACCEPT;
            }
        });
        let previousBlock = null;
        let broken = false;
        let blank = null;
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
            if (node.nodeType === Node.ELEMENT_NODE) {
                broken = true;
                continue;
            }
            // Blanks alone between two elements of a line (links side by
            // side) part the words around them, as the page shows them.
            if (!node.data.trim()) {
                blank = node;
                continue;
            }
            const block = blockOf(node, cache);
            if (runs.length && (broken || block !== previousBlock)) {
                text += separator;
            } else if (runs.length && blank) {
                runs.push({ node: blank, start: text.length });
                text += blank.data;
            }
            previousBlock = block;
            broken = false;
            blank = null;
            runs.push({ node, start: text.length });
            text += node.data;
        }
        return { runs, text };
    }

    function escapeRegExp(text) {
        return text.replace(/[.*+?^${}()|[\]\\\/]/g, '\\$&');
    }

    function isWordAt(text, index) {
        return index >= 0 && index < text.length && wordChar.test(text[index]);
    }

    // Every match as [start, end), in page order, never overlapping.
    function findMatches(text, keyword, wholeWord, matchCase) {
        const found = [];
        if (!keyword)
            return found;
        // A blank in the keyword stands for any run of blanks, as the page shows one.
        const source = keyword.split(/[\s\u00a0]+/).map(escapeRegExp).join('[\\s\\u00a0]+');
        const pattern = new RegExp(source, matchCase ? 'gu' : 'giu');
        const checkStart = wholeWord && wordChar.test(keyword[0]);
        const checkEnd = wholeWord && wordChar.test(keyword[keyword.length - 1]);
        let match;
        while ((match = pattern.exec(text)) !== null) {
            const start = match.index;
            const end = start + match[0].length;
            if ((checkStart && isWordAt(text, start - 1)) || (checkEnd && isWordAt(text, end))) {
                pattern.lastIndex = start + 1;
                continue;
            }
            found.push([start, end]);
        }
        return found;
    }

    // The text runs a match covers: [node, from, to] within each node.
    function pieces(runs, start, end) {
        const covered = [];
        for (const run of runs) {
            const runEnd = run.start + run.node.data.length;
            if (runEnd <= start)
                continue;
            if (run.start >= end)
                break;
            covered.push([run.node, Math.max(start, run.start) - run.start, Math.min(end, runEnd) - run.start]);
        }
        return covered;
    }

    function select(runs, start, end) {
        const covered = pieces(runs, start, end);
        if (!covered.length)
            return;
        const range = document.createRange();
        range.setStart(covered[0][0], covered[0][1]);
        const last = covered[covered.length - 1];
        range.setEnd(last[0], last[2]);
        const selection = window.getSelection();
        selection.removeAllRanges();
        selection.addRange(range);
        const element = covered[0][0].parentElement;
        if (element)
            element.scrollIntoView({ block: 'center', inline: 'nearest' });
    }

    function find(keyword, wholeWord, matchCase, backward, restart) {
        if (restart)
            lastStart = null;
        const page = pageText();
        const found = findMatches(page.text, keyword, wholeWord, matchCase);
        const result = { found: false, index: 0, count: found.length, wrapped: false };
        if (!found.length) {
            lastStart = null;
            return result;
        }
        let index;
        if (backward) {
            index = lastStart === null ? found.length - 1 : found.findLastIndex(m => m[0] < lastStart);
            if (index < 0) {
                index = found.length - 1;
                result.wrapped = true;
            }
        } else {
            index = lastStart === null ? 0 : found.findIndex(m => m[0] > lastStart);
            if (index < 0) {
                index = 0;
                result.wrapped = true;
            }
        }
        lastStart = found[index][0];
        select(page.runs, found[index][0], found[index][1]);
        result.found = true;
        result.index = index + 1;
        return result;
    }

    function marks(id) {
        return Array.from(document.getElementsByTagName('span')).filter(span => span.id === id);
    }

    function removeMarks(id) {
        const spans = marks(id);
        const parents = new Set();
        for (const span of spans) {
            const parent = span.parentNode;
            if (!parent)
                continue;
            if (span.__taliroText !== undefined)
                span.textContent = span.__taliroText;
            while (span.firstChild)
                parent.insertBefore(span.firstChild, span);
            parent.removeChild(span);
            parents.add(parent);
        }
        for (const parent of parents)
            parent.normalize();
        return spans.length;
    }

    function wrap(node, from, to, id, style, blank) {
        let target = node;
        if (to < target.data.length)
            target.splitText(to);
        if (from > 0)
            target = target.splitText(from);
        const span = document.createElement('span');
        span.id = id;
        span.setAttribute('style', style);
        target.parentNode.replaceChild(span, target);
        span.appendChild(target);
        if (blank) {
            // A marked blank must stay visible, so it becomes a hard space.
            span.__taliroText = target.data;
            target.data = '\u00a0';
        }
    }

    function highlightAll(keyword, wholeWord, matchCase, style, id) {
        removeMarks(id);
        const page = pageText();
        const found = findMatches(page.text, keyword, wholeWord, matchCase);
        // Last to first: splitting a text node keeps the offsets before the split.
        for (let i = found.length - 1; i >= 0; --i) {
            const covered = pieces(page.runs, found[i][0], found[i][1]);
            for (let j = covered.length - 1; j >= 0; --j)
                wrap(covered[j][0], covered[j][1], covered[j][2], id, style, keyword === ' ');
        }
        return found.length;
    }

    function countMarks(id) {
        return marks(id).length;
    }

    return { find, highlightAll, removeMarks, countMarks };
})();
