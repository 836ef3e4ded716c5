// plantool site: the pages parse, every link resolves, the pictures and figures are the other commands' own.
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "map/mapbuild.h"
#include "platform/display.h"
#include "support/pngread.h"
#include "support/support.h"
#include "surface/thumb.h"
#include "tool/demo.h"
#include "tool/site.h"

namespace {

// ---- the names ----

struct NamesCase {
  // names[i] is the name expected for paths[i]. The whole vectors are compared, so order matters:
  // the numbered suffixes go to the later inputs.
  std::vector<std::string> paths, names;
};

class SiteNamesTable : public ::testing::TestWithParam<NamesCase> {};

TEST_P(SiteNamesTable, TellsInputsApart) { EXPECT_EQ(SiteNames(GetParam().paths), GetParam().names); }

INSTANTIATE_TEST_SUITE_P(
    Rule, SiteNamesTable,
    ::testing::Values(
        NamesCase{{"one.map", "dir/two.map", "three"}, {"one", "two", "three"}},
        NamesCase{{"a/one.map", "b/one.map", "c.map"}, {"a-one", "b-one", "c"}},
        // As many parents as tell them apart, no more.
        NamesCase{{"x/a/l.map", "y/a/l.map", "z/b/l.map"}, {"x-a-l", "y-a-l", "z-b-l"}},
        NamesCase{{"./p/./q.map", "r//q.map"}, {"p-q", "r-q"}},
        // Nothing left to tell them apart: numbered in order.
        NamesCase{{"l.map", "l.map", "l"}, {"l", "l-2", "l-3"}},
        NamesCase{{"/abs/k.map", "k.map"}, {"abs-k", "k"}}));

// ---- reading what the site wrote ----

struct Page {
  // Parse stores the tree here and the destructor frees it. A page is therefore handed on by
  // pointer and parsed into once, since two holders of one tree would both free it.
  xmlDocPtr doc = nullptr;
  std::vector<std::string> errors;  // what the parser found wrong, beyond tags HTML 4 lacks
  ~Page() {
    if (doc) xmlFreeDoc(doc);
  }
  // Gives the text of each node the expression finds, in the node set's order: an attribute's
  // value, or the text of an element and everything inside it joined without separators. An
  // expression that cannot be evaluated gives an empty list, the same as one that finds nothing.
  std::vector<std::string> All(const std::string& xpath) const {
    std::vector<std::string> out;
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    xmlXPathObjectPtr r = xmlXPathEvalExpression(BAD_CAST xpath.c_str(), ctx);
    if (r && r->nodesetval)
      for (int i = 0; i < r->nodesetval->nodeNr; ++i) {
        // The library allocates this text for the caller, so it is copied into the list and then
        // freed on every pass.
        xmlChar* t = xmlNodeGetContent(r->nodesetval->nodeTab[i]);
        out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        xmlFree(t);
      }
    // Frees the result and its list of nodes, while the nodes themselves stay with the document.
    if (r) xmlXPathFreeObject(r);
    xmlXPathFreeContext(ctx);
    return out;
  }
};

// libxml2 calls this once for each problem during Parse, with the Page handed over as user data.
// Each kept entry starts with its line in the page, so a failed comparison with an empty list
// shows where the markup is wrong.
void Collect(void* page, xmlError* e) {
  // The parser knows HTML 4's tags only: the inline picture's svg elements are HTML's own.
  if (e->code == XML_HTML_UNKNOWN_TAG) return;
  static_cast<Page*>(page)->errors.push_back(std::to_string(e->line) + ": " + e->message);
}

void Parse(const std::string& text, Page* page) {
  // The handler stays installed after the call that sets it, so it is set just before reading and
  // cleared right after. Left in place, it would give a later parse the pointer to a Page that may
  // already be gone.
  xmlSetStructuredErrorFunc(page, Collect);
  page->doc = htmlReadMemory(text.data(), static_cast<int>(text.size()), "page.html", "utf-8",
                             HTML_PARSE_NONET);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
}

std::string PercentDecode(const std::string& s, bool plus_is_space) {
  std::string o;
  for (size_t i = 0; i < s.size(); ++i) {
    // A percent sign counts as an escape only when two characters follow it, and otherwise it is
    // copied as it stands. The two are read as hexadecimal and give one raw byte, so %FF becomes
    // the byte 0xff and %C3%A9 becomes two bytes.
    if (s[i] == '%' && i + 2 < s.size()) {
      o += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      // A plus means a space in a query but is an ordinary character in a path, so the caller says
      // which of the two it is decoding.
      o += plus_is_space && s[i] == '+' ? ' ' : s[i];
    }
  }
  return o;
}

// A relative address from a page's folder, resolved inside the site ("" when it leaves it).
std::string Resolve(const std::string& folder, const std::string& path) {
  // The folders entered so far. From folder "levels", the path "../thumbs/one.png" pushes levels,
  // pops it at "..", then pushes thumbs and one.png, giving "thumbs/one.png".
  std::vector<std::string> parts;
  std::string all = folder.empty() ? path : folder + "/" + path;
  size_t i = 0;
  // The bound includes the end of the string: the last part has no slash after it, so the search
  // result is clamped to the size, and i then becomes size + 1 and ends the loop.
  while (i <= all.size()) {
    const size_t j = std::min(all.find('/', i), all.size());
    const std::string p = all.substr(i, j - i);
    if (p == "..") {
      if (parts.empty()) return "";
      parts.pop_back();
    } else if (!p.empty() && p != ".") {
      parts.push_back(p);
    }
    i = j + 1;
  }
  std::string r;
  for (const std::string& p : parts) r += (r.empty() ? "" : "/") + p;
  return r;
}

// False for a folder and for a path that does not exist. stat follows symbolic links, so a link to
// a regular file counts as a file.
bool IsFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}


// A room of four walls with a sprite, the smallest sound level.
std::string SmallLevel() {
  Tmap* map = MapNew();
  const MapPoint room[] = {{0, 0}, {2048, 0}, {2048, 2048}, {0, 2048}};
  MapAddSector(map, room, 4, 0, -8192);
  Tsprite sprite = MapSprite(1, 1024, 1024);
  // The level has one sector, number 0, and the sprite stands at the middle of its 2048 by 2048
  // square.
  sprite.sectnum = 0;
  MapAddSprite(map, sprite);
  map->playerstart = {512, 512, 0, 0, 0};
  // The bytes are taken before the map is freed, and the string outlives it.
  const std::string bytes = MapBytes(map);
  MapFree(map);
  return bytes;
}

std::string DemoLevel() {
  Tmap* map = BuildDemoLevel();
  const std::string bytes = MapBytes(map);
  MapFree(map);
  return bytes;
}

// The collection every test of the whole site uses: sound levels, a damaged one, one that
// cannot be read, two of one base name and names that need escaping.
class SiteTest : public ::testing::Test {
 protected:
  // Runs once for the suite and builds the site twice, so the tests share one folder. A test that
  // writes there must use names of its own or, like the rewrite in place, leave the site's bytes
  // as they were, because the tests should not depend on their order.
  static void SetUpTestSuite() {
    dir_ = new std::string(ScratchDir());
    const std::string& d = *dir_;
    mkdir((d + "/a").c_str(), 0777);
    mkdir((d + "/b").c_str(), 0777);
    mkdir((d + "/web").c_str(), 0777);
    mkdir((d + "/folder.map").c_str(), 0777);  // a folder: not a regular file
    const std::string demo = DemoLevel();
    WriteFile(d + "/a/level.map", demo);
    WriteFile(d + "/b/level.map", SmallLevel());
    // The name holds markup characters, both kinds of quote, a valid two-byte UTF-8 letter and the
    // byte 0xff, which never occurs in UTF-8. It passes through HTML text, links and file names,
    // each with its own escaping.
    WriteFile(d + "/b/x & <y> 'q\" \xc3\xa9 \xff.map", demo);
    // The first third of a sound level: it can still be read and drawn, but it has problems to
    // report, unlike the two inputs that cannot be read at all.
    WriteFile(d + "/damaged.map", demo.substr(0, demo.size() / 3));
    WriteFile(d + "/names.h", "#define ROCK & <STONE> 1\n#define \"DOOR\" 2\n");
    WriteFile(d + "/web/index.html", "<!DOCTYPE html><title>viewer</title>");
    WriteFile(d + "/web/planview.js", "// the page's script\n");
    maps_ = new std::vector<std::string>{"a/level.map", "b/level.map", "b/x & <y> 'q\" \xc3\xa9 \xff.map",
                                         "damaged.map", "folder.map", "missing.map"};
    std::vector<std::string> args{"site"};
    args.insert(args.end(), maps_->begin(), maps_->end());
    // The runs differ only in the output folder. results_[0] belongs to "site" and results_[1] to
    // "again".
    for (const char* out : {"site", "again"}) {
      std::vector<std::string> a = args;
      a.insert(a.end(), {"-o", out, "--names", "names.h", "--title", "Drafts & <tests>", "--viewer", "web"});
      results_.push_back(RunProgram("plantool", a, d));
    }
  }
  static void TearDownTestSuite() {
    delete dir_;
    delete maps_;
    // SetUpTestSuite appends to this list, so it is emptied here; if the suite is repeated in one
    // process, index 0 is again the first run.
    results_.clear();
  }
  static std::string Site() { return *dir_ + "/site"; }
  static std::string* dir_;
  static std::vector<std::string>* maps_;
  static std::vector<RunResult> results_;
};
std::string* SiteTest::dir_ = nullptr;
std::vector<std::string>* SiteTest::maps_ = nullptr;
std::vector<RunResult> SiteTest::results_;

TEST_F(SiteTest, UnreadableInputsAreToldAndTheSiteIsWrittenAllTheSame) {
  // Status 3 tells of the inputs that could not be read, yet the checks below find the complete
  // index.
  EXPECT_EQ(results_[0].status, 3) << results_[0].err;
  EXPECT_NE(results_[0].err.find("folder.map"), std::string::npos);
  EXPECT_NE(results_[0].err.find("missing.map"), std::string::npos);
  Page index;
  Parse(ReadFile(Site() + "/index.html"), &index);
  const std::vector<std::string> names = index.All("//table[@id='levels']/tbody/tr/td[2]");
  // The two level.map inputs are told apart by their folders, while the other names stay as they
  // were. The byte 0xff is shown as a question mark, as the page is UTF-8 text.
  EXPECT_EQ(names, (std::vector<std::string>{"a-level.map", "b-level.map", "x & <y> 'q\" \xc3\xa9 ?.map",
                                             "damaged.map", "folder.map", "missing.map"}));
  // All six inputs count as levels, but only the damaged one counts as having errors: the two
  // unreadable ones are told in their own rows instead.
  EXPECT_EQ(index.All("//p[@id='summary']"), std::vector<std::string>{"6 levels, 1 with errors."});
  EXPECT_EQ(index.All("//title"), std::vector<std::string>{"Drafts & <tests>"});
  const std::vector<std::string> errors = index.All("//table[@id='levels']/tbody/tr/td[7]");
  // Stops the test here if rows are missing, since the lines below index up to 5.
  ASSERT_EQ(errors.size(), 6u);
  EXPECT_NE(errors[3], "0");
  // rfind from position 0 finds the word only at the very start, so this tests how the cell
  // begins.
  EXPECT_EQ(errors[4].rfind("unreadable", 0), 0u);
  EXPECT_EQ(errors[5].rfind("unreadable", 0), 0u);
}

TEST_F(SiteTest, EveryPageParsesAndEveryLinkResolves) {
  std::vector<std::string> pages{"index.html"};
  // These are addresses, not file names: decoding them must give the files on disk, where %FF is
  // the raw byte although the index shows a question mark. The two unreadable inputs are left out.
  for (const char* n : {"a-level", "b-level", "x%20%26%20%3Cy%3E%20%27q%22%20%C3%A9%20%FF", "damaged"})
    pages.push_back(std::string("levels/") + n + ".html");
  int viewer_links = 0;
  for (const std::string& rel : pages) {
    const std::string path = Site() + "/" + PercentDecode(rel, false);
    ASSERT_TRUE(IsFile(path)) << rel;
    Page page;
    Parse(ReadFile(path), &page);
    ASSERT_NE(page.doc, nullptr) << rel;
    EXPECT_EQ(page.errors, std::vector<std::string>{}) << rel;
    // Links are relative to the page's own folder: "levels" for levels/damaged.html, and empty for
    // index.html.
    const std::string folder = rel.find('/') == std::string::npos ? "" : rel.substr(0, rel.rfind('/'));
    std::vector<std::string> links = page.All("//a/@href");
    for (const std::string& s : page.All("//img/@src")) links.push_back(s);
    EXPECT_FALSE(links.empty()) << rel;
    for (const std::string& link : links) {
      EXPECT_EQ(link.find(':'), std::string::npos) << rel << ": not relative: " << link;
      const std::string file = link.substr(0, link.find('?'));
      const std::string target = Resolve(folder, PercentDecode(file, false));
      ASSERT_FALSE(target.empty()) << rel << ": leaves the site: " << link;
      EXPECT_TRUE(IsFile(Site() + "/" + target)) << rel << ": " << link;
      if (link.find('?') == std::string::npos) continue;
      // The viewer's own addresses: each parameter, as the page's URLSearchParams reads it,
      // is an address from the viewer's folder.
      ++viewer_links;
      const std::string query = link.substr(link.find('?') + 1);
      size_t i = 0;
      while (i < query.size()) {
        const size_t j = std::min(query.find('&', i), query.size());
        // A pair without an equals sign is taken whole as the value, because npos + 1 wraps round
        // to 0.
        const std::string pair = query.substr(i, j - i);
        // The value was escaped twice, first as an address and then as a query value, so it is
        // decoded twice. A space in a file name is %20 in the address and may be %2520 in the
        // query: this step gives back %20 and the next line gives the space.
        const std::string value = PercentDecode(pair.substr(pair.find('=') + 1), true);
        // Resolved from the folder of the page linked to, not of the page holding the link: with
        // the target viewer/index.html, "../maps/one.map" becomes "maps/one.map".
        const std::string param = Resolve(target.substr(0, target.rfind('/')), PercentDecode(value, false));
        EXPECT_TRUE(!param.empty() && IsFile(Site() + "/" + param)) << rel << ": " << link;
        i = j + 1;
      }
    }
  }
  // Without this the parameter checks could pass by never having run.
  EXPECT_GT(viewer_links, 0);
}

TEST_F(SiteTest, PicturesAndFiguresAreTheOtherCommandsOwn) {
  const std::vector<std::pair<std::string, std::string>> levels{
      {"a/level.map", "a-level"}, {"b/level.map", "b-level"}, {"damaged.map", "damaged"}};
  for (const auto& [map, name] : levels) {
    // The thumbnail: render --fit's screen by the reducer.
    ASSERT_EQ(RunProgram("plantool", {"render", map, "--fit", "-o", name + "-fit.png"}, *dir_).status, 0);
    const PngPicture screen = ReadPngFile(*dir_ + "/" + name + "-fit.png");
    // The reducer gets a bare pointer and the size 640 by 480, so the buffer must be known to hold
    // that many pixels first. A quarter of each side gives the 160 by 120 expected of the
    // thumbnail.
    ASSERT_EQ(screen.rgb.size(), 640u * 480u);
    const std::vector<uint8_t> indices = PaletteIndices(screen);
    const std::vector<uint8_t> want = ReduceByFour(indices.data(), 640, 480);
    const PngPicture thumb = ReadPngFile(Site() + "/thumbs/" + name + ".png");
    ASSERT_EQ(thumb.w, 160u) << name;
    ASSERT_EQ(thumb.h, 120u) << name;
    ASSERT_EQ(thumb.rgb.size(), want.size());
    // Counts the pixels that are not index 0, so that two blank pictures cannot pass as equal.
    size_t lit = 0;
    for (size_t i = 0; i < want.size(); ++i) {
      ASSERT_EQ(PaletteIndexOf(thumb.rgb[i]), want[i]) << name << " pixel " << i;
      lit += want[i] != 0;
    }
    EXPECT_GT(lit, 0u) << name;

    Page page;
    Parse(ReadFile(Site() + "/levels/" + name + ".html"), &page);
    // The statistics: exactly what plantool stats prints.
    const RunResult stats = RunProgram("plantool", {"stats", map}, *dir_);
    EXPECT_EQ(page.All("//pre[@id='stats']"), std::vector<std::string>{stats.out}) << name;
    // The problems: check --json's, field by field.
    const RunResult check = RunProgram("plantool", {"check", "--json", map}, *dir_);
    std::string rows;
    // A row's text is its cells' texts run together, which is why the expected row is built by
    // joining the fields with nothing between them.
    for (const std::string& r : page.All("//table[@id='problems']/tbody/tr")) rows += r + "\n";
    std::string want_rows;
    const std::string& j = check.out;
    // Each problem's object is found by its first key, and the fields are then searched for from
    // that position on.
    for (size_t at = j.find("{\"severity\":"); at != std::string::npos; at = j.find("{\"severity\":", at + 1)) {
      auto field = [&](const std::string& key) {
        // The quotes and the colon add three characters to the key, so k lands on the first
        // character of the value: for "kind" that is 4 + 3 = 7 past the match. A value without a
        // quote is a number or null and ends at the next comma or brace; null is shown as a dash
        // in the table.
        size_t k = j.find("\"" + key + "\":", at) + key.size() + 3;
        if (j[k] != '"') return std::string(j.substr(k, j.find_first_of(",}", k) - k)) == "null"
                                    ? std::string("-") : j.substr(k, j.find_first_of(",}", k) - k);
        std::string v;
        // Reads up to the closing quote. A backslash is dropped and the character after it kept,
        // so an escaped quote does not end the value.
        for (++k; j[k] != '"'; ++k) v += j[k] == '\\' ? j[++k] : j[k];
        return v;
      };
      want_rows += field("severity") + field("kind") + field("record") + field("index") + field("message") + "\n";
    }
    EXPECT_EQ(rows, want_rows) << name;
    // Holds both ways: the damaged level must have problems and the sound ones none, so the
    // comparison above is not always between empty texts.
    EXPECT_EQ(name == "damaged", !want_rows.empty());
    // The picture: plantool svg's, titles and all.
    EXPECT_FALSE(page.All("//div[@class='plan']/*[local-name()='svg']//*[local-name()='title']").empty()) << name;
  }
}

TEST_F(SiteTest, TheSameInputsGiveTheSameBytesWhereverTheSiteIs) {
  EXPECT_EQ(results_[1].status, results_[0].status);
  const FolderSnapshot one = TakeSnapshot(Site()), two = TakeSnapshot(*dir_ + "/again");
  // Guards against comparing two folders that are both nearly empty.
  EXPECT_GT(one.size(), 10u);
  EXPECT_EQ(SnapshotChanges(one, two), "");
  // Written again in place: nothing changes.
  std::vector<std::string> args{"site"};
  // The same inputs and options as in the suite's setup, so the unreadable inputs give status 3
  // again. The earlier site is in the folder, and writing over it must be allowed.
  args.insert(args.end(), maps_->begin(), maps_->end());
  args.insert(args.end(), {"-o", "site", "--names", "names.h", "--title", "Drafts & <tests>", "--viewer", "web"});
  EXPECT_EQ(RunProgram("plantool", args, *dir_).status, 3);
  EXPECT_EQ(SnapshotChanges(one, TakeSnapshot(Site())), "");
}

// The light picture: the page shows render --fit's screen at 1280x960 instead of the svg, and
// the titled picture written over it later takes the png away with the rest of the old site.
TEST_F(SiteTest, ThePngPictureIsRenderFitsScreenAndGoesWithItsSite) {
  // Only one input is called level.map here, so its page is plain "level", not "a-level" as in the
  // shared site.
  const std::vector<std::string> maps{"a/level.map", "damaged.map", "missing.map"};
  std::vector<std::string> args{"site"};
  args.insert(args.end(), maps.begin(), maps.end());
  args.insert(args.end(), {"-o", "light", "--viewer", "web", "--picture", "png"});
  ASSERT_EQ(RunProgram("plantool", args, *dir_).status, 3);
  for (const auto& [map, name] : std::vector<std::pair<std::string, std::string>>{{"a/level.map", "level"},
                                                                                   {"damaged.map", "damaged"}}) {
    Page page;
    Parse(ReadFile(*dir_ + "/light/levels/" + name + ".html"), &page);
    EXPECT_EQ(page.errors, std::vector<std::string>{}) << name;
    EXPECT_TRUE(page.All("//*[local-name()='svg']").empty()) << name;
    EXPECT_EQ(page.All("//div[@class='plan']/img/@src"), std::vector<std::string>{name + ".png"});
    ASSERT_EQ(RunProgram("plantool", {"render", map, "--fit", "--size", "1280x960", "-o", name + "-large.png"},
                         *dir_).status, 0);
    // Compares whole files byte for byte, not just their pixels.
    EXPECT_EQ(ReadFile(*dir_ + "/light/levels/" + name + ".png"), ReadFile(*dir_ + "/" + name + "-large.png"))
        << name;
  }
  EXPECT_FALSE(IsFile(*dir_ + "/light/levels/missing.png"));
  EXPECT_EQ(ReadFile(*dir_ + "/light/.planview-site").find("missing"), std::string::npos);

  // Drops "png" and then "--picture", so the next run writes the default picture into the same
  // folder.
  args.pop_back();
  args.pop_back();
  ASSERT_EQ(RunProgram("plantool", args, *dir_).status, 3);
  EXPECT_FALSE(IsFile(*dir_ + "/light/levels/level.png"));
  EXPECT_TRUE(IsFile(*dir_ + "/light/levels/level.html"));
  EXPECT_EQ(RunProgram("plantool", {"site", "a/level.map", "-o", "light", "--picture", "jpeg"}, *dir_).status, 2);
}

// ---- the folder: only a site's own files are ever replaced ----

struct FolderCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> before;  // files in DIR first
  // The exit status: 4 when the folder is refused, 0 when the site is written.
  int status;
  bool unchanged;  // DIR exactly as before
};

class SiteFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(SiteFolder, RefusesWhatIsNotItsOwn) {
  const FolderCase& c = GetParam();
  const std::string d = ScratchDir();
  WriteFile(d + "/level.map", SmallLevel());
  mkdir((d + "/web").c_str(), 0777);
  WriteFile(d + "/web/index.html", "<!DOCTYPE html><title>viewer</title>");
  mkdir((d + "/out").c_str(), 0777);
  // Made in advance because a case may put a file under levels. The empty folder case therefore
  // still holds an empty levels folder, which must not count as someone else's content.
  mkdir((d + "/out/levels").c_str(), 0777);
  for (const auto& [path, bytes] : c.before) WriteFile(d + "/out/" + path, bytes);
  // Taken after the case's files are in place and before the run, so a refusal that came only
  // after some writing would show up as a change.
  const FolderSnapshot before = TakeSnapshot(d + "/out");
  const RunResult r = RunProgram("plantool", {"site", "level.map", "-o", "out", "--viewer", "web"}, d);
  EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
  if (c.unchanged) {
    EXPECT_EQ(SnapshotChanges(before, TakeSnapshot(d + "/out")), "") << c.what;
  }
  if (c.status == 4) {
    EXPECT_NE(r.err.find("out"), std::string::npos) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Safety, SiteFolder,
    ::testing::Values(
        FolderCase{"another's file, no list", {{"notes.txt", "mine"}}, 4, true},
        FolderCase{"a file of the new site not on the list",
                   {{".planview-site", "index.html\n"}, {"levels/level.html", "mine"}}, 4, true},
        FolderCase{"a list that leaves the folder", {{".planview-site", "../level.map\n"}}, 4, true},
        FolderCase{"an empty folder", {}, 0, false}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::to_string(info.index); });

TEST(SiteReplace, AnEarlierSitesFilesGoAndOthersStay) {
  const std::string d = ScratchDir();
  WriteFile(d + "/one.map", SmallLevel());
  WriteFile(d + "/two.map", DemoLevel());
  mkdir((d + "/web").c_str(), 0777);
  WriteFile(d + "/web/index.html", "<!DOCTYPE html><title>viewer</title>");
  ASSERT_EQ(RunProgram("plantool", {"site", "one.map", "two.map", "-o", "out", "--viewer", "web"}, d).status, 0);
  ASSERT_TRUE(IsFile(d + "/out/levels/two.html"));
  // A file that is not on the earlier site's list and whose name the new site does not need: it
  // neither causes a refusal nor is removed.
  WriteFile(d + "/out/levels/notes.txt", "mine");
  ASSERT_EQ(RunProgram("plantool", {"site", "one.map", "-o", "out", "--viewer", "web"}, d).status, 0);
  EXPECT_TRUE(IsFile(d + "/out/levels/one.html"));
  for (const char* gone : {"levels/two.html", "thumbs/two.png", "maps/two.map"})
    EXPECT_FALSE(IsFile(d + "/out/" + std::string(gone))) << gone;
  EXPECT_EQ(ReadFile(d + "/out/levels/notes.txt"), "mine");
  // The list holds one path a line in sorted order. It names neither itself nor notes.txt, and
  // nothing of the level that was dropped.
  EXPECT_EQ(ReadFile(d + "/out/.planview-site"),
            "index.html\nlevels/one.html\nmaps/one.map\nthumbs/one.png\nviewer/index.html\n");
}

}  // namespace

namespace {

TEST(SiteReplace, ALinkInTheFolderIsNeverWrittenThrough) {
  const std::string d = ScratchDir();
  WriteFile(d + "/level.map", SmallLevel());
  WriteFile(d + "/precious.html", "keep");
  mkdir((d + "/web").c_str(), 0777);
  WriteFile(d + "/web/index.html", "<!DOCTYPE html><title>viewer</title>");
  ASSERT_EQ(RunProgram("plantool", {"site", "level.map", "-o", "out", "--viewer", "web"}, d).status, 0);
  // Someone puts a link where the site's page was, to a file outside the site.
  ASSERT_EQ(unlink((d + "/out/levels/level.html").c_str()), 0);
  // A link's target is read from the folder the link is in, so two steps up from out/levels lead
  // to precious.html beside out. The page's path is on the site's list, so the list alone would
  // allow replacing it; the link itself must cause the refusal.
  ASSERT_EQ(symlink("../../precious.html", (d + "/out/levels/level.html").c_str()), 0);
  const RunResult r = RunProgram("plantool", {"site", "level.map", "-o", "out", "--viewer", "web"}, d);
  EXPECT_EQ(r.status, 4) << r.err;
  EXPECT_EQ(ReadFile(d + "/precious.html"), "keep");
}

}  // namespace

namespace {

TEST(SiteViewer, AFolderWithoutThePageIsRefusedBeforeAnythingIsWritten) {
  const std::string d = ScratchDir();
  WriteFile(d + "/level.map", SmallLevel());
  mkdir((d + "/notweb").c_str(), 0777);
  const RunResult r = RunProgram("plantool", {"site", "level.map", "-o", "out", "--viewer", "notweb"}, d);
  // The status of an input that cannot be read, not the 4 of a refused output folder: notweb
  // exists but has no index.html.
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("notweb"), std::string::npos) << r.err;
  EXPECT_FALSE(IsFile(d + "/out/index.html"));
}

}  // namespace
