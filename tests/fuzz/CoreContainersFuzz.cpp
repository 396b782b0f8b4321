// Drives HeapString and LinkedList with operations read from the input and checks every answer
// against a plain std::string and std::vector doing the same thing.
#include "core/ErrorReport.h"
#include "core/HeapString.h"
#include "core/LinkedList.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Reads the fuzz input as a stream of bytes; once it is used up Byte returns 0, so later reads
// still give valid values.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool More() const { return m_at < m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Small signed numbers, -1 included, so that the edges are met often.
    int Number() { return static_cast<int>(Byte() % 24) - 2; }
    // Gives 0 to 5 characters from a six-character alphabet that includes a zero byte, so lengths
    // must never be taken from a terminator.
    std::string Text() {
        std::string text;
        const int length = Byte() % 6;
        for (int i = 0; i < length; ++i)
            text += static_cast<char>("ab/.\0x"[Byte() % 6]);
        return text;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// A start outside 0..size finds nothing; a start equal to the size is allowed and finds the empty
// text there.
int ModelFind(const std::string& s, const std::string& text, int start) {
    if (start < 0 || start > static_cast<int>(s.size()))
        return -1;
    const size_t at = s.find(text, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

// Each operation runs on both the HeapString and the std::string model; the model encodes the
// expected behaviour for out-of-range arguments, and after every step the two must hold the same
// bytes.
void FuzzHeapString(Input& in) {
    HeapString s;
    std::string model;
    while (in.More()) {
        const int size = static_cast<int>(model.size());
        switch (in.Byte() % 8) {
        case 0: {
            const std::string text = in.Text();
            s.Append(text);
            model += text;
            break;
        }
        case 1: {
            const int at = in.Number();
            const std::string text = in.Text();
            s.Insert(at, text);
            // An out-of-range insert position is expected to clamp, so -2 inserts at the front and
            // 30 appends.
            model.insert(static_cast<size_t>(std::clamp(at, 0, size)), text);
            break;
        }
        case 2: {
            const int at = in.Number();
            const int count = in.Number();
            s.Erase(at, count);
            // Erasing from an out-of-range position must change nothing; a negative count erases
            // to the end.
            if (at >= 0 && at < size)
                model.erase(static_cast<size_t>(at),
                            count < 0 ? std::string::npos : static_cast<size_t>(count));
            break;
        }
        case 3: {
            const int at = in.Number();
            const int count = in.Number();
            const std::string text = in.Text();
            s.Replace(at, count, text);
            // A replace whose range does not fit inside the string must change nothing.
            if (at >= 0 && count >= 0 && at + count <= size)
                model.replace(static_cast<size_t>(at), static_cast<size_t>(count), text);
            break;
        }
        case 4: {
            const int length = in.Number();
            s.Resize(length);
            // A negative length empties the string; growing pads with zero bytes.
            model.resize(static_cast<size_t>(std::max(length, 0)), '\0');
            break;
        }
        case 5: {
            const int at = in.Number();
            const int count = in.Number();
            HeapString part;
            s.Substring(at, count, part);
            // Substring clamps its start and, with a negative count, takes the rest; substr also
            // cuts a count that runs past the end.
            const size_t from = static_cast<size_t>(std::clamp(at, 0, size));
            Check(part.View() ==
                  model.substr(from, count < 0 ? std::string::npos : static_cast<size_t>(count)));
            break;
        }
        case 6: {
            const std::string text = in.Text();
            const int start = in.Number();
            Check(s.Find(text, start) == ModelFind(model, text, start));
            break;
        }
        default: {
            const char c = static_cast<char>("ab/."[in.Byte() % 4]);
            const size_t last = model.find_last_of(c);
            // A character found only at position 0 must be reported as -1: on "/ab" the search for
            // '/' gives -1, on "a/b" it gives 1.
            const int expected =
                last == std::string::npos || last == 0 ? -1 : static_cast<int>(last);
            Check(s.ReverseFindChar(c) == expected);
            break;
        }
        }
        Check(s.View() == model);
        // The buffer must stay zero-terminated after every operation.
        Check(s.Data()[s.Length()] == '\0');
    }
}

// Values come from a counter, so every element is distinct and order errors show up.
void FuzzLinkedList(Input& in) {
    LinkedList<int> list;
    std::vector<int> model;
    int next = 0;
    while (in.More()) {
        // The index is read before the operation byte and spans -6 to 63 in steps of 3, so it
        // often lands past the end.
        const int index = in.Number() * 3;
        switch (in.Byte() % 5) {
        case 0:
            list.PutDataLast(next);
            model.push_back(next++);
            break;
        case 1:
            list.PutDataFirst(next);
            model.insert(model.begin(), next++);
            break;
        case 2:
            // Negative indices are not passed to PutDataAtIndex at all; an index past the end must
            // append.
            if (index >= 0) {
                list.PutDataAtIndex(next, index);
                model.insert(model.begin() +
                                 std::min<size_t>(static_cast<size_t>(index), model.size()),
                             next++);
            }
            break;
        case 3:
            // RemoveDataAt gets every index; only an index inside the list may remove anything.
            list.RemoveDataAt(index);
            if (index >= 0 && static_cast<size_t>(index) < model.size())
                model.erase(model.begin() + index);
            break;
        default: {
            const bool inside = index >= 0 && static_cast<size_t>(index) < model.size();
            // Reading outside the list is expected to give 0.
            Check(list.GetDataAt(index) == (inside ? model[static_cast<size_t>(index)] : 0));
            break;
        }
        }
        Check(list.Count() == static_cast<int>(model.size()));
        // The cached position must be -1 for an empty list and point at an existing element
        // otherwise.
        Check(model.empty() ? list.CachedIndex() == -1
                            : list.CachedIndex() >= 0 && list.CachedIndex() < list.Count());
    }
    int i = 0;
    // Walks the nodes directly, so the links are checked, not just the indexed lookups.
    for (auto* node = list.First(); node; node = node->m_next)
        Check(node->data == model[static_cast<size_t>(i++)]);
    // A consistency check that fired would have shown a serious error box.
    Check(!g_ignoreSeriousErrors);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Empty input is skipped; otherwise the first byte picks the container and the rest drives it.
    if (size == 0)
        return 0;
    Input in(data + 1, size - 1);
    if (data[0] % 2 == 0)
        FuzzHeapString(in);
    else
        FuzzLinkedList(in);
    return 0;
}
