#pragma once
// The sections of a project file ("*.prj"), written and read through the host's parameter files.
// A section writes itself into the file at a path: it appends its header when the file lacks it,
// replaces its rows by key ("TOOL1", "FILE1", ...) and leaves every other line as it was.
#include <cstdint>

#include "platform/host/list.hpp"

inline constexpr int project_title_size = 256;  // a section title of at most 255 characters
inline constexpr int project_path_size = 513;   // a path of at most 512 characters

class ProjectSection {
 public:
  explicit ProjectSection(const char16_t* title);
  virtual ~ProjectSection() = default;
  ProjectSection(const ProjectSection&) = delete;
  ProjectSection& operator=(const ProjectSection&) = delete;

  // The host's parameter file at `path` becomes the loaded one. 1 when it was read.
  virtual int16_t load_file(const char16_t* path);
  virtual void free_file();
  // Writes the section into the file at `path` (made when missing): its header when the file
  // lacks it, then its rows. 1 when the section and all its rows are in the file.
  virtual int16_t write(const char16_t* path);
  // Appends the rows the section has in the file at `path` to its own. 0 when there is no file
  // or no such section.
  virtual int16_t read(const char16_t* path);
  // Appends an empty line and the title to the file at `path`. 1 when both are in the file.
  virtual int16_t append_header(const char16_t* path);
  // Row `i` (from 0) from the loaded file into the section's rows, or from them into the file.
  // 0 when there is no such row. A plain section has no rows.
  virtual int16_t read_row(int i);
  virtual int16_t write_row(int i);
  virtual int16_t load_section();
  virtual int16_t delete_variable(const char16_t* key);
  // Stores the loaded file at its path. 1 on success.
  virtual int16_t write_section();

  const char16_t* title() const { return title_; }

 protected:
  // The number of rows the section holds, so that a row that fails to be written is a failure
  // and not the end of the rows.
  virtual int row_count() const { return 0; }

 private:
  char16_t title_[project_title_size] = {};
};

// One tool of the project, in the field order of its row "issildddddd".
struct ProjectToolRow {
  int32_t kind_code = 0;  // 1 flat end, 2 ball end, 3 bull end, 4 taper mill
  char16_t kind_name[33] = {};
  char16_t second_text[51] = {'N', 'A'};
  int16_t tool_number = -1;
  int32_t long_value = 0;
  double diameter = 0, usable_length = 0, third_length = 0, corner_radius = 0, tip_diameter = 0, taper_angle = 0;
};

class ProjectToolSection final : public ProjectSection {
 public:
  explicit ProjectToolSection(const char16_t* title) : ProjectSection(title) {}

  // A row at the end of the list for a tool of each kind (lengths in the user's unit, the taper
  // angle in degrees). 0 when the list cannot grow.
  int16_t append_flat_end(const char16_t* name, double diameter, double usable_length, double length,
                          int16_t tool_number, int32_t long_value);
  int16_t append_ball_end(const char16_t* name, double diameter, double usable_length, double length,
                          int16_t tool_number, int32_t long_value);
  int16_t append_bull_end(const char16_t* name, double diameter, double usable_length, double length,
                          double corner_radius, int16_t tool_number, int32_t long_value);
  int16_t append_taper_mill(const char16_t* name, double diameter, double usable_length, double frustum_length,
                            double taper_angle, int16_t tool_number, int32_t long_value);

  int16_t read_row(int i) override;
  int16_t write_row(int i) override;
  const List<ProjectToolRow>& rows() const { return rows_; }

 protected:
  int row_count() const override { return int(rows_.positions()); }

 private:
  int16_t append(int32_t kind_code, const char16_t* name, const double lengths[6], int16_t tool_number,
                 int32_t long_value);

  List<ProjectToolRow> rows_{10};
};

// A file name of the project: at most 512 characters.
struct ProjectFileRow {
  char16_t name[project_path_size] = {};
};

class ProjectFileSection final : public ProjectSection {
 public:
  explicit ProjectFileSection(const char16_t* title) : ProjectSection(title) {}

  // Appends a row of `name`, cut to 512 characters. 0 when the list cannot grow.
  int16_t append_file(const char16_t* name);

  int16_t read_row(int i) override;
  int16_t write_row(int i) override;
  const List<ProjectFileRow>& rows() const { return rows_; }

 protected:
  int row_count() const override { return int(rows_.positions()); }

 private:
  List<ProjectFileRow> rows_{1};
};
