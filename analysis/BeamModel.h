// Generation of the plane model of the beam from the span table (one node and one elastic
// support per support, one member per span), the generated load tables of the uniform-loads
// mode, and the normalisation of the member loads. None of it shows a message.
#pragma once

namespace ruv {

// CheckSpans, BuildModel, GeneraCAR_DEL and FixBarLoads in this order; run after every
// document load and every input command.
void UpdateAfterInput();
// Gives the general guard-moment and reduction coefficients to the spans when so set, and
// sets the same-section flag.
void CheckSpans();
// Regenerates packets 2101, 2103, 2201, 2202, 2221 and, when automatic, 2222. A span table
// whose row count its bytes cannot hold counts as no spans: the model is left as it was.
void BuildModel();
// In the uniform-loads mode: replaces every load table with the two generated conditions.
void GeneraCAR_DEL();
// Normalises the rows of the member-load tables of the load conditions in place.
void FixBarLoads();

} // namespace ruv
