#pragma once
// The cutter entries: one per tool shape for finishing (from a method_var) and for roughing
// (from a kez_rough_mthd_var). Each sets kez_clearance_z, the height the cutters measure their
// contact depths from, where its shape needs room above the clearance plane, calls the shape's
// factory and answers 1 with the new cutter in out, or 0 with out null when the factory refused
// the sizes or the record or out is null (no message: the caller reports).
//
// kez_clearance_z: flat finishing the record's clearance plane; taper 1.5 x frustum length
// above it, bull-nose 2 x corner radius above it (the roughing entries scale the length by the
// record's scale, the clearance plane being scaled already); the ball entries and the rough flat
// entry leave it as it was. Finishing cutters get the record's trim distance and floor height;
// roughing cutters get neither stock nor scallop height. Angles are degrees.
class method_var;
class tool;
struct kez_rough_mthd_var;

int kez_set_ball_cutter(double diameter, double shank_length, const method_var* record,
                        tool** out);
// An allowance above 0.001 makes the flat grown on all sides (a bull-nose shape, type code 1).
int kez_set_flat_cutter(double diameter, double shank_length, const method_var* record,
                        tool** out);
int kez_set_taper_cutter(double diameter, double shank_length, double frustum_length,
                         double taper_angle, const method_var* record, tool** out);
int kez_set_bull_cutter(double diameter, double shank_length, double corner_radius,
                        const method_var* record, tool** out);

int kez_set_rough_ball_cutter(double diameter, double shank_length,
                              const kez_rough_mthd_var* record, tool** out);
int kez_set_rough_flat_cutter(double diameter, double shank_length,
                              const kez_rough_mthd_var* record, tool** out);
int kez_set_rough_taper_cutter(double diameter, double shank_length, double frustum_length,
                               double taper_angle, const kez_rough_mthd_var* record, tool** out);
int kez_set_rough_bull_cutter(double diameter, double shank_length, double corner_radius,
                              const kez_rough_mthd_var* record, tool** out);
