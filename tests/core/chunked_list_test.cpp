#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/chunked_list.h"

namespace veltra {
namespace {

using Item = std::shared_ptr<const int>;
using List = ChunkedList<Item>;
constexpr std::size_t kCapacity = List::kChunkCapacity;

Item item(int value) { return std::make_shared<const int>(value); }

std::vector<Item> items(std::size_t count, int first = 0) {
  std::vector<Item> result;
  for (std::size_t i = 0; i < count; ++i) result.push_back(item(first + static_cast<int>(i)));
  return result;
}

// The list's entries read by iteration and by index agree with the model.
void expectSame(const List& list, const std::vector<Item>& model, const std::string& what) {
  ASSERT_EQ(list.size(), model.size()) << what;
  EXPECT_EQ(list.empty(), model.empty()) << what;
  std::size_t index = 0;
  for (const Item& entry : list) {
    ASSERT_LT(index, model.size()) << what;
    EXPECT_EQ(entry, model[index]) << what << " at " << index;
    EXPECT_EQ(list[index], model[index]) << what << " at " << index;
    ++index;
  }
  EXPECT_EQ(index, model.size()) << what;
  for (const auto& chunk : list.chunks()) {
    EXPECT_FALSE(chunk->empty()) << what;
    EXPECT_LE(chunk->size(), kCapacity) << what;
  }
}

// Every edit is applied to the list and to a plain vector; the copy taken
// before the edit must keep its entries.
TEST(ChunkedList, EditsMatchAVectorAndLeaveEarlierCopiesUnchanged) {
  struct Edit {
    std::string name;
    std::function<void(List&, std::vector<Item>&)> apply;
  };
  const auto setAt = [](std::size_t at) {
    return [at](List& list, std::vector<Item>& model) {
      const Item fresh = item(-1);
      list.set(at, fresh);
      model[at] = fresh;
    };
  };
  const auto insertAt = [](std::size_t at) {
    return [at](List& list, std::vector<Item>& model) {
      const Item fresh = item(-2);
      list.insert(at, fresh);
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), fresh);
    };
  };
  const auto eraseAt = [](std::size_t at) {
    return [at](List& list, std::vector<Item>& model) {
      list.erase(at);
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
    };
  };
  const std::size_t size = 3 * kCapacity + 5;  // three full chunks and a short one
  const std::vector<Edit> edits = {
      {"set first", setAt(0)},
      {"set last of a chunk", setAt(kCapacity - 1)},
      {"set first of a chunk", setAt(kCapacity)},
      {"set last", setAt(size - 1)},
      {"insert at front", insertAt(0)},
      {"insert into a full chunk", insertAt(kCapacity + 3)},
      {"insert at a chunk boundary", insertAt(2 * kCapacity)},
      {"insert at the end", insertAt(size)},
      {"erase first", eraseAt(0)},
      {"erase in the middle", eraseAt(kCapacity + 7)},
      {"erase last", eraseAt(size - 1)},
      {"append", [](List& list, std::vector<Item>& model) {
         const Item fresh = item(-3);
         list.push_back(fresh);
         model.push_back(fresh);
       }},
  };
  for (const Edit& edit : edits) {
    const std::vector<Item> original = items(size);
    const List before(original);
    List after = before;
    std::vector<Item> model = original;
    edit.apply(after, model);
    expectSame(after, model, edit.name);
    expectSame(before, original, edit.name + " (earlier copy)");
  }
}

TEST(ChunkedList, LongRunsOfEditsKeepChunksBoundedAndMatchTheModel) {
  List list;
  std::vector<Item> model;
  // Growing by inserts in the middle splits chunks; the spine stays short.
  for (int i = 0; i < 1000; ++i) {
    const std::size_t at = model.size() / 2;
    list.insert(at, item(i));
    model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), list[at]);
  }
  expectSame(list, model, "after inserts");
  EXPECT_LE(list.chunks().size(), 2 * 1000 / kCapacity + 1);
  // Removing most entries from the front joins worn-down chunks.
  while (model.size() > 40) {
    list.erase(model.size() % 3);
    model.erase(model.begin() + static_cast<std::ptrdiff_t>(model.size() % 3));
  }
  expectSame(list, model, "after erases");
  EXPECT_LE(list.chunks().size(), 4u);
  while (!model.empty()) {
    list.erase(0);
    model.erase(model.begin());
  }
  expectSame(list, model, "emptied");
  EXPECT_TRUE(list.chunks().empty());
}

TEST(ChunkedList, AnEditCopiesOneChunkAndSharesTheRest) {
  const List before(items(10 * kCapacity));
  List after = before;
  after.set(4 * kCapacity + 1, item(-1));
  ASSERT_EQ(after.chunks().size(), before.chunks().size());
  for (std::size_t chunk = 0; chunk < before.chunks().size(); ++chunk) {
    EXPECT_EQ(after.chunks()[chunk] == before.chunks()[chunk], chunk != 4) << chunk;
  }
}

// The indices a comparison visits: those not in a chunk shared at the same position.
std::vector<std::size_t> visited(const List& list, const List& other) {
  std::vector<std::size_t> indices;
  list.forEachIndexNotSharedWith(other, [&](std::size_t index) { indices.push_back(index); });
  return indices;
}

TEST(ChunkedList, ComparisonSkipsSharedChunksAndVisitsEveryPossibleChange) {
  const List base(items(4 * kCapacity));
  EXPECT_TRUE(visited(base, base).empty());

  List replaced = base;
  replaced.set(kCapacity + 2, item(-1));
  std::vector<std::size_t> secondChunk;
  for (std::size_t i = kCapacity; i < 2 * kCapacity; ++i) secondChunk.push_back(i);
  EXPECT_EQ(visited(replaced, base), secondChunk);
  EXPECT_EQ(visited(base, replaced), secondChunk);

  // An insert shifts every later position: all of them are visited, and the
  // one extra index of the longer list too, whichever list asks.
  List inserted = base;
  inserted.insert(kCapacity + 2, item(-2));
  for (const auto& indices : {visited(inserted, base), visited(base, inserted)}) {
    const std::set<std::size_t> seen(indices.begin(), indices.end());
    EXPECT_EQ(seen.size(), indices.size());
    for (std::size_t i = kCapacity; i <= base.size(); ++i) EXPECT_TRUE(seen.contains(i)) << i;
    for (std::size_t i = 0; i < kCapacity; ++i) EXPECT_FALSE(seen.contains(i)) << i;
  }

  const List empty;
  EXPECT_EQ(visited(empty, base).size(), base.size());
  EXPECT_EQ(visited(base, empty).size(), base.size());
}

struct Named {
  std::string id;
};
using NamedList = ChunkedList<std::shared_ptr<const Named>>;

std::shared_ptr<const Named> named(std::string id) { return std::make_shared<const Named>(Named{std::move(id)}); }

// Lookups by id on short (scanned) and long (table) lists, before and after
// edits that keep or change the ids in place; the first of equal ids wins.
TEST(ChunkedList, FindsTheFirstEntryWithAnIdAcrossEdits) {
  for (const std::size_t size : {std::size_t{5}, std::size_t{500}}) {
    NamedList list;
    for (std::size_t i = 0; i < size; ++i) list.push_back(named("n" + std::to_string(i)));
    list.push_back(named("twin"));
    list.push_back(named("twin"));
    const std::string last = "n" + std::to_string(size - 1);
    EXPECT_EQ(list.indexOfId("n0"), 0u) << size;
    EXPECT_EQ(list.indexOfId(last), size - 1) << size;
    EXPECT_EQ(list.indexOfId("twin"), size) << size;
    EXPECT_EQ(list.indexOfId("absent"), std::nullopt) << size;

    NamedList sameIds = list;
    sameIds.set(3, named("n3"));
    EXPECT_EQ(sameIds.indexOfId("n3"), 3u) << size;
    EXPECT_EQ(sameIds[3], sameIds[*sameIds.indexOfId("n3")]) << size;

    NamedList renamed = list;
    renamed.set(3, named("renamed"));
    EXPECT_EQ(renamed.indexOfId("renamed"), 3u) << size;
    EXPECT_EQ(renamed.indexOfId("n3"), std::nullopt) << size;
    EXPECT_EQ(list.indexOfId("n3"), 3u) << size;  // the earlier copy still finds it

    NamedList shifted = list;
    shifted.insert(0, named("front"));
    shifted.erase(1);  // drops n0
    EXPECT_EQ(shifted.indexOfId("front"), 0u) << size;
    EXPECT_EQ(shifted.indexOfId("n0"), std::nullopt) << size;
    EXPECT_EQ(shifted.indexOfId(last), size - 1) << size;
  }
}

}  // namespace
}  // namespace veltra
