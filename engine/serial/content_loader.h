#pragma once

#include "engine/core/runtime.h"
#include "engine/serial/parsed_files.h"
#include "engine/serial/read_context.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

/// Reads scene files (content/scenes/NAME.json), template files
/// (content/templates/NAME.json) and the build list. A file with a fault is
/// refused whole with one error line naming the file, object id and field.
/// Files are parsed through `files` (by default the store the process shares),
/// so a scene or template read again is built from the document kept for it.
class ContentLoader final : public SceneSource {
 public:
  explicit ContentLoader(std::filesystem::path contentDir, ParsedFiles& files = ParsedFiles::Shared());
  ~ContentLoader() override;

  bool Load(const std::string& name, Scene& staging) override;
  /// Loads the objects of a scene file at any path into `staging`.
  bool LoadFile(const std::filesystem::path& file, Scene& staging);
  /// Parses scene text (tests and tools); `shownName` names it in errors.
  bool LoadText(const std::string& text, const std::string& shownName, Scene& staging);

  /// The root object of a template, loaded on first use and kept for the
  /// process; nullptr (with one error line) when it is missing or faulty.
  GameObject* Template(const std::string& name);

  /// The scene names of scenes/build.json in build order; empty (with one
  /// error line when the file exists but is faulty) otherwise.
  std::vector<std::string> BuildList() const;

  const std::filesystem::path& contentDir() const { return contentDir_; }

 private:
  struct TemplateSlot {
    GameObject* root = nullptr;
    std::string error;
  };
  /// Builds every object of `doc` into `into`; throws ContentError.
  void Build(const nlohmann::json& doc, ReadContext& ctx, Scene& into);
  GameObject& BuildObject(const nlohmann::json& entry, Scene& scene, Transform* parent, ReadContext& ctx,
                          std::map<std::string, GameObject*>& ids);
  /// Reads `path` through the parsed files and builds it; false with one error line.
  bool LoadParsed(const std::filesystem::path& path, const std::string& shownName, const std::string& unreadable,
                  Scene& into);
  /// Builds the objects of a parsed file into `into`; false with one error line.
  bool BuildScene(const nlohmann::json& doc, const std::string& shownName, Scene& into);
  GameObject& TemplateOrThrow(const std::string& name);

  std::filesystem::path contentDir_;
  ParsedFiles& files_;
  Scene templates_;
  std::map<std::string, TemplateSlot> templateSlots_;
  std::set<std::string> loadingTemplates_;
};

}  // namespace engine
