# The map of the fixture tree: a/ includes b/, c/ includes nothing; the tests give what a/ and c/
# link (A_LINKS, C_LINKS).
set(KALVO_LAYER_TARGETS ta tb tc)
set(KALVO_LAYER_ta_FOLDER a)
set(KALVO_LAYER_ta_DEPS ${A_LINKS})
set(KALVO_LAYER_ta_SOURCES a.cc)
set(KALVO_LAYER_tb_FOLDER b)
set(KALVO_LAYER_tb_DEPS)
set(KALVO_LAYER_tb_SOURCES b.cc)
set(KALVO_LAYER_tc_FOLDER c)
set(KALVO_LAYER_tc_DEPS ${C_LINKS})
set(KALVO_LAYER_tc_SOURCES c.cc)
