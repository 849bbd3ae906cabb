/*
 * Gives the four cutter kinds the behaviour in which they differ, on top of the tool record they
 * inherit from ToolShape. Each kind makes its own engine cutters and preview outline, while the
 * dialog exchange, scallop formulas and default sizes are overridden by some kinds only.
 * name_message finds a kind's name by its distance from the ball end.
 */
#pragma once
// The four tool kinds. Made through make_tool_shape; declared here for their own sources.
#include "frame/message_numbers.hpp"
#include "frame/tool_shape.hpp"

class BallEndTool : public ToolShape {
 public:
  double scallop_from_step(double step) const override;
  double step_from_scallop(double& scallop) const override;
  int make_rough_cutter(kez_rough_mthd_var* record, ::tool** out) const override;
  int make_finish_cutter(method_var* record, ::tool** out) const override;
  ToolOutline* profile_points() const override;

 protected:
  int name_message() const override { return msg_first_tool_kind_name; }
};

class FlatEndTool : public ToolShape {
 public:
  int make_rough_cutter(kez_rough_mthd_var* record, ::tool** out) const override;
  int make_finish_cutter(method_var* record, ::tool** out) const override;
  ToolOutline* profile_points() const override;

 protected:
  // The kind names have to be consecutive messages in the order of the kind numbers: with ball end
  // 10 and flat end 11 the offset is 1, the second name.
  int name_message() const override { return msg_first_tool_kind_name + (tool_flat - tool_ball); }
};

class TaperMillTool : public ToolShape {
 public:
  void to_dialog(ToolRecord& out) const override;
  void from_dialog(const ToolRecord& in) override;
  int make_rough_cutter(kez_rough_mthd_var* record, ::tool** out) const override;
  int make_finish_cutter(method_var* record, ::tool** out) const override;
  // Does without the shank part the other kinds share: the profile steps from the flank's end back
  // to half the diameter and runs on up to the length.
  ToolOutline* profile_points() const override;
  void set_defaults(int16_t with_sizes) override;

 protected:
  int name_message() const override { return msg_first_tool_kind_name + (tool_taper - tool_ball); }
};

class BullNoseTool : public ToolShape {
 public:
  void to_dialog(ToolRecord& out) const override;
  void from_dialog(const ToolRecord& in) override;
  double scallop_from_step(double step) const override;
  double step_from_scallop(double& scallop) const override;
  int make_rough_cutter(kez_rough_mthd_var* record, ::tool** out) const override;
  int make_finish_cutter(method_var* record, ::tool** out) const override;
  ToolOutline* profile_points() const override;
  void set_defaults(int16_t with_sizes) override;

 protected:
  int name_message() const override { return msg_first_tool_kind_name + (tool_bull - tool_ball); }
};
