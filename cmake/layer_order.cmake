# The layers of src/, from the bottom up: the one place the order is written down. A folder may
# link and include only folders of the layers below its own, never one of its own layer or above
# (check_layers.cmake fails otherwise). Folders of one layer are separated by commas.
set(KALVO_LAYERS
  "common"
  "text"
  "settings,db,sheets,xsd"
  "values,marks,findings"
  "report,checks"
  "run,compare"
  "app/cli,app/gui,app/office_keeper,tools")
