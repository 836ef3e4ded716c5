// plantool site: an index page, a page and a thumbnail per level, the maps and the viewer, in one folder.
#include "tool/site.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string_view>

#include "interaction/navigate.h"
#include "interaction/overlays.h"
#include "map/mapbuild.h"
#include "map/mapio.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/memory.h"
#include "platform/outfile.h"
#include "stats/stats.h"
#include "surface/graph.h"
#include "surface/png.h"
#include "surface/thumb.h"
#include "tool/commands.h"
#include "tool/batch.h"
#include "tool/check.h"
#include "tool/common.h"
#include "tool/svg.h"
#include "view/start.h"
#include "view/view.h"

const char* const SITE_USAGE =
    "plantool site MAP... -o DIR [OPTION]...\n";
const char* const SITE_DETAILS =
    "Writes a static site of the levels into DIR: index.html, a table of every level with\n"
    "its thumbnail, size, record counts and check result (sortable, with a filter box);\n"
    "levels/NAME.html per level with the whole-level picture, the statistics report and\n"
    "the check's problems; thumbs/NAME.png (160x120); maps/ with the maps as given; and\n"
    "viewer/, the web page, so that each level opens in the viewer. Only relative\n"
    "addresses: the folder can be moved or served from any path. The same inputs give\n"
    "the same bytes. DIR keeps the list of the files it holds (" ".planview-site"
    "); a site\n"
    "written before is replaced through it, other files are never touched, and a DIR\n"
    "that holds other files and no such list is refused.\n"
    "\n"
    "  -o DIR          the site's folder (created when missing)\n"
    "  --names FILE    the tile names for every level (default: names.h here, else beside\n"
    "                  each map); copied to maps/names.h for the viewer\n"
    "  --title TEXT    the index page's title (default: Levels)\n"
    "  --viewer DIR    the web page's folder (default: the installed share/planview/web,\n"
    "                  else the build tree's web build; without one, no viewer links)\n"
    "  --picture KIND  the level pages' picture: svg, the whole level as plantool svg\n"
    "                  draws it, with every record's information lines on hover (the\n"
    "                  default); png, the screen of render --fit --size 1280x960, a\n"
    "                  tenth of the weight or less, for large collections\n";
const char* const SITE_EXITS =
    "  0  done (levels with check errors too: the site shows them)\n"
    "  2  usage: unknown option, no map, no -o\n"
    "  3  a map, the names file or the viewer folder cannot be read (the site is still written)\n"
    "  4  the site could not be written, or DIR holds files of no site\n";

std::vector<OptionSpec> SiteOptions() {
  return {{"-o", true, nullptr}, {"--names", true, nullptr}, {"--title", true, nullptr},
          {"--viewer", true, nullptr}, {"--picture", true, nullptr}};
}

namespace {

constexpr const char* NAMES_FILE = "names.h";
// The folders of the site, each its own kind of file.
constexpr const char* LEVELS = "levels", *THUMBS = "thumbs", *MAPS = "maps", *VIEWER = "viewer";
// How deep the viewer's folder is copied: the web build's is flat; a deeper tree is not a page.
constexpr int VIEWER_DEPTH = 4;
// The result line a level's job hands back: "level SIZE SECTORS WALLS SPRITES ERRORS WARNINGS".
constexpr const char* ROW_WORD = "level";
// --picture png: the level page shows the screen of render --fit at this size. The titled svg
// costs some 330 bytes a wall; this picture of a level of 3,000 to 18,000 walls takes 14 to 31 KB.
constexpr int PICTURE_W = 1280, PICTURE_H = 960;

void Fail(const std::string& what, const std::string& why) { FileError(what, why); }

// ---- text for pages ----

// Text from files and the level, by the byte rule, as HTML character data or attribute value.
std::string Html(std::string_view bytes) {
  const std::string t = CleanText(bytes);
  std::string o;
  o.reserve(t.size());
  for (char c : t) {
    switch (c) {
      case '<': o += "&lt;"; break;
      case '>': o += "&gt;"; break;
      case '&': o += "&amp;"; break;
      case '"': o += "&quot;"; break;
      case '\'': o += "&#39;"; break;
      default: o += c;
    }
  }
  return o;
}

// One path segment of a URL: every byte but the unreserved ones percent-encoded.
std::string UrlPart(std::string_view bytes) {
  static const char* const HEX = "0123456789ABCDEF";
  std::string o;
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      o += ch;
    } else {
      o += '%';
      o += HEX[c >> 4];
      o += HEX[c & 15];
    }
  }
  return o;
}

std::string SizeText(int64_t bytes) {
  char b[32];
  if (bytes < 1024) return std::to_string(bytes) + " B";
  std::snprintf(b, sizeof b, "%.1f KB", static_cast<double>(bytes) / 1024.0);
  return b;
}

// ---- names ----

std::vector<std::string> Parts(const std::string& path) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= path.size()) {
    const size_t j = std::min(path.find('/', i), path.size());
    const std::string p = path.substr(i, j - i);
    if (!p.empty() && p != ".") parts.push_back(p);
    i = j + 1;
  }
  return parts;
}

std::string Stem(const std::string& base) {
  constexpr std::string_view EXT = ".map";
  if (base.size() > EXT.size() && base.compare(base.size() - EXT.size(), EXT.size(), EXT) == 0)
    return base.substr(0, base.size() - EXT.size());
  return base;
}

}  // namespace

std::vector<std::string> SiteNames(const std::vector<std::string>& paths) {
  const size_t n = paths.size();
  std::vector<std::vector<std::string>> parts(n);
  std::vector<std::string> names(n);
  for (size_t i = 0; i < n; ++i) {
    parts[i] = Parts(paths[i]);
    names[i] = parts[i].empty() ? std::string("map") : Stem(parts[i].back());
  }
  // Each group of one stem takes parent folders until its names differ or the paths run out.
  std::map<std::string, std::vector<size_t>> groups;
  for (size_t i = 0; i < n; ++i) groups[names[i]].push_back(i);
  for (const auto& [stem, members] : groups) {
    if (members.size() < 2) continue;
    size_t longest = 0;
    for (size_t i : members) longest = std::max(longest, parts[i].size());
    for (size_t k = 1; k < longest; ++k) {
      std::set<std::string> seen;
      bool distinct = true;
      for (size_t i : members) {
        std::string name = stem;
        const size_t have = parts[i].empty() ? 0 : parts[i].size() - 1;
        for (size_t up = 1; up <= std::min(k, have); ++up) name = parts[i][have - up] + "-" + name;
        names[i] = name;
        distinct = seen.insert(name).second && distinct;
      }
      if (distinct) break;
    }
  }
  // What still clashes, in order: the second and later take a number.
  std::set<std::string> taken;
  for (size_t i = 0; i < n; ++i) {
    std::string name = names[i];
    for (int k = 2; !taken.insert(name).second; ++k) name = names[i] + "-" + std::to_string(k);
    names[i] = name;
  }
  return names;
}

namespace {

// ---- the folder ----

bool IsSafeEntry(const std::string& rel) {
  if (rel.empty() || rel[0] == '/') return false;
  for (const std::string& p : Parts(rel))
    if (p == "..") return false;
  return rel.find("//") == std::string::npos && rel.find('\0') == std::string::npos &&
         Parts(rel).size() == static_cast<size_t>(std::count(rel.begin(), rel.end(), '/') + 1);
}

// Every file (not folder) under dir, relative, in sorted order; symbolic links are files here
// and never followed. False when a folder cannot be read.
bool ListFiles(const std::string& dir, const std::string& rel, int depth, std::vector<std::string>* out,
               std::string* why) {
  DIR* d = opendir((dir + (rel.empty() ? "" : "/" + rel)).c_str());
  if (!d) {
    *why = std::strerror(errno);
    return false;
  }
  std::vector<std::string> entries;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") entries.push_back(name);
  }
  closedir(d);
  std::sort(entries.begin(), entries.end());
  for (const std::string& name : entries) {
    const std::string r = rel.empty() ? name : rel + "/" + name;
    struct stat st {};
    if (lstat((dir + "/" + r).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (depth <= 0) {
        *why = "folders nested too deep";
        return false;
      }
      if (!ListFiles(dir, r, depth - 1, out, why)) return false;
    } else {
      out->push_back(r);
    }
  }
  return true;
}

bool ReadAll(const std::string& path, std::string* bytes, std::string* why) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *why = "not a regular file";
    close(fd);
    return false;
  }
  bytes->clear();
  char buf[65536];
  for (;;) {
    const ssize_t got = read(fd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *why = std::strerror(errno);
      close(fd);
      return false;
    }
    if (got == 0) break;
    bytes->append(buf, static_cast<size_t>(got));
  }
  close(fd);
  return true;
}

// Writes one file of the site; false after its error line.
bool Put(const std::string& dir, const std::string& rel, const void* data, size_t n) {
  std::string why;
  if (WriteWholeFile((dir + "/" + rel).c_str(), data, n, &why)) return true;
  Fail(dir + "/" + rel, why);
  return false;
}
bool Put(const std::string& dir, const std::string& rel, const std::string& text) {
  return Put(dir, rel, text.data(), text.size());
}

// ---- the viewer ----

bool HasPage(const std::string& dir) {
  struct stat st {};
  return !dir.empty() && stat((dir + "/index.html").c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The installed share folder beside the program (PREFIX/bin/plantool: PREFIX/share/planview/web).
std::string InstalledViewer() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  std::string path(exe, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return path.substr(0, slash) + "/../share/planview/web";
}

// ---- one level ----

struct Level {
  std::string path;  // as given
  std::string name;  // the site's name
  std::string display;  // the name shown: the site's name and the map's extension
};

struct SitePlan {
  std::string dir, title, names;  // names: the --names file, or empty
  bool has_names = false, has_viewer = false;
  bool png = false;  // --picture png: the level pages show levels/NAME.png, not the svg
  std::vector<Level> levels;
  std::vector<bool> readable;
};

// svg: the picture to put in the page, or empty for --picture png's levels/NAME.png.
std::string LevelPage(const Level& lv, const SitePlan& plan, size_t i, const std::string& svg,
                      const std::string& stats, const std::vector<Problem>& problems) {
  auto find_page = [&](size_t from, int step) -> const Level* {
    for (size_t k = from; k < plan.levels.size(); k = static_cast<size_t>(static_cast<int64_t>(k) + step)) {
      if (k != i && plan.readable[k]) return &plan.levels[k];
      if (k == 0 && step < 0) break;
    }
    return nullptr;
  };
  const Level* prev = i > 0 ? find_page(i - 1, -1) : nullptr;
  const Level* next = find_page(i + 1, 1);
  const std::string url = UrlPart(lv.name);
  std::string o;
  o += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<link rel=\"icon\" href=\"data:,\">\n<title>" + Html(lv.display) +
       "</title>\n<style>body{font-family:sans-serif;margin:1em}nav a{margin-right:1em}"
       ".plan{background:#000;max-width:100%}.plan svg,.plan img{width:100%;height:auto;max-height:80vh;"
       "object-fit:contain}"
       "table{border-collapse:collapse}td,th{border:1px solid #999;padding:2px 6px;text-align:left}"
       ".error{color:#b00}</style>\n</head>\n<body>\n<nav>\n<a href=\"../index.html\">index</a>\n";
  if (prev)
    o += "<a rel=\"prev\" href=\"" + UrlPart(prev->name) + ".html\">previous: " + Html(prev->display) + "</a>\n";
  if (next)
    o += "<a rel=\"next\" href=\"" + UrlPart(next->name) + ".html\">next: " + Html(next->display) + "</a>\n";
  if (plan.has_viewer) {
    o += "<a class=\"viewer\" href=\"../viewer/index.html?map=" + UrlPart("../maps/" + url + ".map");
    if (plan.has_names) o += "&amp;names=" + UrlPart(std::string("../maps/") + NAMES_FILE);
    o += "\">open in the viewer</a>\n";
  }
  o += "<a class=\"map\" href=\"../maps/" + url + ".map\">map file</a>\n</nav>\n<h1>" + Html(lv.display) +
       "</h1>\n<div class=\"plan\">\n";
  if (plan.png) {
    o += "<img src=\"" + url + ".png\" width=\"" + std::to_string(PICTURE_W) + "\" height=\"" +
         std::to_string(PICTURE_H) + "\" alt=\"the whole level\">\n";
  } else {
    // The picture as plantool svg draws it, less its XML declaration, which HTML has no place for.
    std::string_view s = svg;
    if (s.substr(0, 5) == "<?xml") s.remove_prefix(std::min(s.size(), s.find('\n') + 1));
    o.append(s);
  }
  o += "</div>\n<h2>Statistics</h2>\n<pre id=\"stats\">" + Html(stats) + "</pre>\n<h2>Problems</h2>\n";
  if (problems.empty()) {
    o += "<p id=\"problems\">No problems.</p>\n";
  } else {
    o += "<table id=\"problems\">\n<thead><tr><th>Severity</th><th>Kind</th><th>Record</th><th>Index</th>"
         "<th>Message</th></tr></thead>\n<tbody>\n";
    for (const Problem& p : problems) {
      const bool error = p.severity == Severity::ERROR;
      o += std::string("<tr class=\"") + (error ? "error" : "warning") + "\"><td>" + (error ? "error" : "warning") +
           "</td><td>" + Html(p.kind) + "</td><td>" + Html(p.record) + "</td><td>" +
           (p.index < 0 ? std::string("-") : std::to_string(p.index)) + "</td><td>" + Html(p.message) +
           "</td></tr>\n";
    }
    o += "</tbody>\n</table>\n";
  }
  o += "</body>\n</html>\n";
  return o;
}

// The level's job: its page, thumbnail and map copy, and its row's figures on the console.
int LevelJob(const SitePlan& plan, size_t i) {
  const Level& lv = plan.levels[i];
  MapFile file = OpenMapFile(lv.path.c_str());
  if (file.map == nullptr) {
    Fail(lv.path, file.reason);
    ConPrintf("unreadable %s\n", file.reason);
    return EXIT_INPUT;
  }
  std::string bytes, why;
  if (!ReadAll(lv.path, &bytes, &why)) {
    CloseMapFile(&file);
    Fail(lv.path, why);
    ConPrintf("unreadable %s\n", why.c_str());
    return EXIT_INPUT;
  }
  const auto length = static_cast<int64_t>(bytes.size());
  Tmap* map = file.map;
  file.map = nullptr;  // kept for the pages; only the file is closed
  CloseMapFile(&file);

  int code = EXIT_DONE;
  if (!LoadToolNames(plan.has_names ? plan.names.c_str() : nullptr, lv.path, false)) code = EXIT_INPUT;

  // The report exactly as plantool stats prints it: the gathering's messages, then the lines.
  const std::string stats = ConCapture([map] {
    ResetStats();
    GatherStats(map);
    ShowStats();
  });

  const std::vector<Problem> problems = CheckLevel(map, length);
  size_t errors = 0, warnings = 0;
  for (const Problem& p : problems) ++(p.severity == Severity::ERROR ? errors : warnings);

  // The picture: with the viewer's colour table, as plantool svg draws it, or the screen of
  // render --fit at the picture's size.
  std::string svg;
  std::vector<uint8_t> picture;
  const char* pngwhy = "";
  bool encoded = true;
  if (plan.png) {
    ViewSettings large;
    large.width = PICTURE_W;
    large.height = PICTURE_H;
    StartFitView(map, large);
    encoded = EncodeFramebufferPng(&picture, &pngwhy);
    closegraph();
  } else {
    ResetView();
    Screen.Usinggraph = 0;
    InitScreen(&map->playerstart);
    svg = LevelSvg(map, SvgSettings{});
  }
  ReleaseToolNames();

  // The screen of render --fit, reduced.
  StartFitView(map);
  const std::vector<uint8_t> thumb = ReduceByFour(&VideoRam[0][0], VIDEO_W, VIDEO_H);
  closegraph();
  const int32_t sectors = map->numsectors, walls = map->numwalls, sprites = map->numsprites;
  MapFree(map);
  std::vector<uint8_t> png;
  encoded = encoded && EncodePalettePng(thumb.data(), VIDEO_W / THUMB_FACTOR, VIDEO_H / THUMB_FACTOR, &png, &pngwhy);
  if (!encoded) Fail(lv.path, pngwhy);

  const std::string page = LevelPage(lv, plan, i, svg, stats, problems);
  const bool wrote = Put(plan.dir, std::string(LEVELS) + "/" + lv.name + ".html", page) &&
                     encoded && Put(plan.dir, std::string(THUMBS) + "/" + lv.name + ".png", png.data(), png.size()) &&
                     Put(plan.dir, std::string(MAPS) + "/" + lv.name + ".map", bytes) &&
                     (!plan.png ||
                      Put(plan.dir, std::string(LEVELS) + "/" + lv.name + ".png", picture.data(), picture.size()));
  if (!wrote) code = EXIT_OUTPUT;
  ConPrintf("%s %lld %d %d %d %zu %zu\n", ROW_WORD, static_cast<long long>(length), sectors, walls, sprites,
            errors, warnings);
  return code;
}

}  // namespace

namespace {

struct Row {
  bool readable = false;
  std::string why;  // unreadable: the reason
  int64_t size = 0;
  int32_t sectors = 0, walls = 0, sprites = 0;
  int64_t errors = 0, warnings = 0;
};

// The figures of the job's one line; a line that does not parse is a job that died.
Row ParseRow(const std::string& line) {
  Row r;
  long long size = 0, errors = 0, warnings = 0;
  int sectors = 0, walls = 0, sprites = 0;
  if (std::sscanf(line.c_str(), "level %lld %d %d %d %lld %lld", &size, &sectors, &walls, &sprites, &errors,
                  &warnings) == 6) {
    r.readable = true;
    r.size = size;
    r.sectors = sectors;
    r.walls = walls;
    r.sprites = sprites;
    r.errors = errors;
    r.warnings = warnings;
  } else {
    r.why = line.rfind("unreadable ", 0) == 0 ? line.substr(11) : std::string("no result");
  }
  return r;
}

// The index's script: sorting by any column (numbers by their data-sort value) and the filter
// over the file names. No library and no request: the table works without it.
constexpr const char* INDEX_SCRIPT = R"(<script>
(() => {
  const table = document.getElementById('levels');
  const body = table.tBodies[0];
  // A cell sorts by its data-sort value, else by its number, else by its text.
  const key = (row, col) => {
    const c = row.cells[col], t = c.textContent;
    return c.dataset.sort !== undefined ? Number(c.dataset.sort) : /^[0-9]+$/.test(t) ? Number(t) : t === '-' ? -1 : t;
  };
  table.tHead.querySelectorAll('th').forEach((th, col) => {
    if (col === 0 || col === 8) return;
    th.classList.add('sortable');
    th.addEventListener('click', () => {
      const down = th.dataset.dir !== 'up';
      table.tHead.querySelectorAll('th').forEach(h => { delete h.dataset.dir; });
      th.dataset.dir = down ? 'up' : 'down';
      const rows = Array.from(body.rows);
      rows.sort((a, b) => { const x = key(a, col), y = key(b, col); const d = x < y ? -1 : x > y ? 1 : 0; return down ? d : -d; });
      rows.forEach(r => body.appendChild(r));
    });
  });
  const filter = document.getElementById('filter');
  filter.closest('p').hidden = false;
  filter.addEventListener('input', () => {
    const want = filter.value.toLowerCase();
    for (const r of body.rows) r.hidden = !r.cells[1].textContent.toLowerCase().includes(want);
  });
})();
</script>
)";

std::string IndexPage(const SitePlan& plan, const std::vector<Row>& rows) {
  size_t witherrors = 0;
  for (const Row& r : rows) witherrors += r.readable && r.errors > 0;
  std::string o;
  o += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<link rel=\"icon\" href=\"data:,\">\n<title>" + Html(plan.title) +
       "</title>\n<style>body{font-family:sans-serif;margin:1em}table{border-collapse:collapse}"
       "td,th{border:1px solid #999;padding:2px 6px;text-align:left}td:nth-child(n+3):nth-child(-n+8){text-align:right}"
       "img{display:block;width:160px;height:120px;image-rendering:pixelated;background:#000}th.sortable{cursor:pointer}"
       "th[data-dir=up]::after{content:' \\25b2'}th[data-dir=down]::after{content:' \\25bc'}"
       ".error{color:#b00}</style>\n</head>\n<body>\n<h1>" + Html(plan.title) + "</h1>\n<p id=\"summary\">" +
       std::to_string(rows.size()) + (rows.size() == 1 ? " level, " : " levels, ") + std::to_string(witherrors) +
       " with errors.</p>\n";
  if (!plan.has_viewer) o += "<p>No viewer was given with this site: the levels open as pages only.</p>\n";
  o += "<p hidden><label>Filter the file names: <input id=\"filter\" type=\"search\"></label></p>\n"
       "<table id=\"levels\">\n<thead><tr><th>Picture</th><th>File</th><th>Size</th><th>Sectors</th><th>Walls</th>"
       "<th>Sprites</th><th>Errors</th><th>Warnings</th><th>Open</th></tr></thead>\n<tbody>\n";
  for (size_t i = 0; i < rows.size(); ++i) {
    const Level& lv = plan.levels[i];
    const Row& r = rows[i];
    const std::string url = UrlPart(lv.name), shown = Html(lv.display);
    // The rows are most of the index's weight: the cells' end tags are left to HTML's rules,
    // the counts sort by their text and the picture's size comes from the style.
    o += "<tr>";
    if (!r.readable) {
      o += "<td><td>" + shown + "<td data-sort=\"-1\">-<td>-<td>-<td>-<td class=\"error\">unreadable: " + Html(r.why) +
           "<td>-<td>\n";
      continue;
    }
    const std::string page = std::string(LEVELS) + "/" + url + ".html";
    o += "<td><a href=\"" + page + "\"><img src=\"" + THUMBS + "/" + url + ".png\" alt=\"\"></a><td><a href=\"" + page +
         "\">" + shown + "</a><td data-sort=\"" + std::to_string(r.size) + "\">" + SizeText(r.size) + "<td>" +
         std::to_string(r.sectors) + "<td>" + std::to_string(r.walls) + "<td>" + std::to_string(r.sprites) +
         (r.errors ? "<td class=\"error\">" : "<td>") + std::to_string(r.errors) + "<td>" + std::to_string(r.warnings) +
         "<td>";
    if (plan.has_viewer) {
      o += "<a href=\"viewer/index.html?map=" + UrlPart("../maps/" + url + ".map");
      if (plan.has_names) o += "&amp;names=" + UrlPart(std::string("../maps/") + NAMES_FILE);
      o += "\">viewer</a>";
    }
    o += "\n";
  }
  o += "</tbody>\n</table>\n";
  o += INDEX_SCRIPT;
  o += "</body>\n</html>\n";
  return o;
}

// Makes a folder of the site unless it is one already; false after an error line.
bool MakeFolder(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    Fail(path, "not a folder");
    return false;
  }
  if (mkdir(path.c_str(), 0777) == 0) return true;
  Fail(path, std::strerror(errno));
  return false;
}

std::string ListText(const std::set<std::string>& files) {
  std::string t;
  for (const std::string& f : files) t += f + "\n";
  return t;
}

}  // namespace

int RunSite(const CommandLine& line, std::string* usage) {
  SitePlan plan;
  if (line.operands.empty()) {
    *usage = "site needs a map";
    return EXIT_USAGE;
  }
  auto opt = [&](const char* name, std::string* v) {
    auto it = line.options.find(name);
    if (it == line.options.end()) return false;
    *v = it->second;
    return true;
  };
  if (!opt("-o", &plan.dir) || plan.dir.empty()) {
    *usage = "site needs -o DIR";
    return EXIT_USAGE;
  }
  plan.has_names = opt("--names", &plan.names);
  if (!opt("--title", &plan.title)) plan.title = "Levels";
  std::string viewer, picture = "svg";
  const bool viewer_given = opt("--viewer", &viewer);
  opt("--picture", &picture);
  if (picture != "svg" && picture != "png") {
    *usage = "--picture " + picture + ": svg or png";
    return EXIT_USAGE;
  }
  plan.png = picture == "png";
  while (plan.dir.size() > 1 && plan.dir.back() == '/') plan.dir.pop_back();
  const std::string& dir = plan.dir;

  int code = EXIT_DONE;
  std::string names_bytes, why;
  if (plan.has_names && !ReadAll(plan.names, &names_bytes, &why)) {
    Fail(plan.names, why);
    return EXIT_INPUT;
  }
  if (viewer_given && !HasPage(viewer)) {
    Fail(viewer, "not the web page's folder (no index.html)");
    return EXIT_INPUT;
  }
  if (!viewer_given) {
    viewer = InstalledViewer();
#ifdef PLANVIEW_WEB_SITE
    if (!HasPage(viewer)) viewer = PLANVIEW_WEB_SITE;
#endif
    if (!HasPage(viewer)) {
      viewer.clear();
      std::fprintf(stderr, "plantool: no web page found (no --viewer, no share/planview/web, no web build): "
                           "the site has no viewer links\n");
    }
  }
  plan.has_viewer = !viewer.empty();

  // The folder: new, empty, or a site written before, known by its list.
  // DIR itself may be a link to a folder; inside it, links are never followed.
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0) {
    if (!MakeFolder(dir)) return EXIT_OUTPUT;
  } else if (!S_ISDIR(st.st_mode)) {
    Fail(dir, "not a folder");
    return EXIT_OUTPUT;
  }
  std::vector<std::string> present;
  if (!ListFiles(dir, "", VIEWER_DEPTH + 1, &present, &why)) {
    Fail(dir, why);
    return EXIT_OUTPUT;
  }
  std::set<std::string> old;
  const bool has_list = std::find(present.begin(), present.end(), SITE_LIST) != present.end();
  if (has_list) {
    std::string text;
    if (!ReadAll(dir + "/" + SITE_LIST, &text, &why)) {
      Fail(dir + "/" + SITE_LIST, why);
      return EXIT_OUTPUT;
    }
    size_t i = 0;
    while (i < text.size()) {
      const size_t j = std::min(text.find('\n', i), text.size());
      const std::string entry = text.substr(i, j - i);
      if (!IsSafeEntry(entry) || entry == SITE_LIST) {
        Fail(dir + "/" + SITE_LIST, "not a list of this site's files (line \"" + CleanText(entry) + "\")");
        return EXIT_OUTPUT;
      }
      old.insert(entry);
      i = j + 1;
    }
  } else if (!present.empty()) {
    Fail(dir, std::string("holds files that no site wrote (no ") + SITE_LIST + "): refusing to write there");
    return EXIT_OUTPUT;
  }

  // What this site writes.
  std::vector<std::string> paths = line.operands;
  const std::vector<std::string> names = SiteNames(paths);
  for (size_t i = 0; i < paths.size(); ++i) {
    std::string base = Parts(paths[i]).empty() ? std::string() : Parts(paths[i]).back();
    const std::string stem = Stem(base);
    std::string display = names[i] + (base.size() > stem.size() ? base.substr(stem.size()) : std::string());
    plan.levels.push_back({paths[i], names[i], display});
    const int handle = DosOpen(paths[i].c_str());
    plan.readable.push_back(handle > 0);
    if (handle > 0) DosClose(handle);
  }
  std::vector<std::string> viewer_files;
  if (plan.has_viewer && !ListFiles(viewer, "", VIEWER_DEPTH, &viewer_files, &why)) {
    Fail(viewer, why);
    viewer_files.clear();
    plan.has_viewer = false;
    code = EXIT_INPUT;
  }
  std::set<std::string> files{"index.html"};
  for (const Level& lv : plan.levels) {
    files.insert(std::string(LEVELS) + "/" + lv.name + ".html");
    files.insert(std::string(THUMBS) + "/" + lv.name + ".png");
    files.insert(std::string(MAPS) + "/" + lv.name + ".map");
    if (plan.png) files.insert(std::string(LEVELS) + "/" + lv.name + ".png");
  }
  if (plan.has_names) files.insert(std::string(MAPS) + "/" + NAMES_FILE);
  for (const std::string& f : viewer_files) files.insert(std::string(VIEWER) + "/" + f);
  // A file of the new site that is there but not on the list is someone else's: left alone.
  for (const std::string& f : files) {
    if (lstat((dir + "/" + f).c_str(), &st) != 0) continue;
    if (!old.count(f) || !S_ISREG(st.st_mode)) {
      Fail(dir + "/" + f, "there already and not a file of this site: refusing to replace it");
      return EXIT_OUTPUT;
    }
  }
  for (const char* sub : {LEVELS, THUMBS, MAPS})
    if (!MakeFolder(dir + "/" + sub)) return EXIT_OUTPUT;
  if (plan.has_viewer) {
    if (!MakeFolder(dir + "/" + VIEWER)) return EXIT_OUTPUT;
    for (const std::string& f : viewer_files)
      for (size_t k = f.find('/'); k != std::string::npos; k = f.find('/', k + 1))
        if (!MakeFolder(dir + "/" + VIEWER + "/" + f.substr(0, k))) return EXIT_OUTPUT;
  }
  // The list first holds the old files and the new, so that a run cut short leaves every file
  // it wrote on it; it names the new site's alone at the end.
  std::set<std::string> both = old;
  both.insert(files.begin(), files.end());
  if (!Put(dir, SITE_LIST, ListText(both))) return EXIT_OUTPUT;

  // The levels, in parallel; each job's one line comes back in order.
  char* text = nullptr;
  size_t textlen = 0;
  std::FILE* ms = open_memstream(&text, &textlen);
  if (!ms) {
    Fail(dir, std::strerror(errno));
    return EXIT_OUTPUT;
  }
  std::FILE* was = ConSetOutput(ms);
  code = std::max(code, RunJobs(paths, [&](size_t i) { return LevelJob(plan, i); }));
  ConSetOutput(was);
  std::fclose(ms);
  const std::string results(text, textlen);
  std::free(text);
  std::vector<Row> rows;
  size_t at = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    const size_t end = std::min(results.find('\n', at), results.size());
    rows.push_back(ParseRow(at < results.size() ? results.substr(at, end - at) : std::string()));
    at = end + 1;
  }

  bool wrote = true;
  if (plan.has_names) wrote = Put(dir, std::string(MAPS) + "/" + NAMES_FILE, names_bytes) && wrote;
  for (const std::string& f : viewer_files) {
    std::string bytes;
    if (!ReadAll(viewer + "/" + f, &bytes, &why)) {
      Fail(viewer + "/" + f, why);
      code = std::max(code, EXIT_INPUT);
      continue;
    }
    wrote = Put(dir, std::string(VIEWER) + "/" + f, bytes) && wrote;
  }
  wrote = Put(dir, "index.html", IndexPage(plan, rows)) && wrote;
  // An unreadable level has no files.
  for (size_t i = 0; i < rows.size(); ++i)
    if (!rows[i].readable) {
      for (const char* sub : {LEVELS, THUMBS, MAPS})
        files.erase(std::string(sub) + "/" + plan.levels[i].name +
                    (sub == LEVELS ? ".html" : sub == THUMBS ? ".png" : ".map"));
      files.erase(std::string(LEVELS) + "/" + plan.levels[i].name + ".png");
    }
  // The old site's files the new one has not written again go.
  for (const std::string& f : old)
    if (!files.count(f) && lstat((dir + "/" + f).c_str(), &st) == 0 && S_ISREG(st.st_mode))
      unlink((dir + "/" + f).c_str());
  wrote = Put(dir, SITE_LIST, ListText(files)) && wrote;
  if (!wrote) return EXIT_OUTPUT;
  return code;
}

namespace {

int CmdSite(const Command& cmd, const CommandLine& line) {
  std::string why;
  const int code = RunSite(line, &why);
  return why.empty() ? code : Usage(cmd, why);
}

}  // namespace

const Command& SiteCommand() {
  static const Command command{
      "site", SITE_USAGE, "a static site of many levels: index, pages, thumbnails, viewer",
      SITE_DETAILS, SiteOptions(), CmdSite, SITE_EXITS};
  return command;
}
